/*
 * Turns a compile-time table of text patterns into a rule list held by each analyser. The
 * constructor converts kScriptRules row by row into `rules`, so the list is filled before anyone
 * can use the object, and a later change to it leaves the table and other analysers alone. Table
 * order carries over to the list. Cache, pruning, score and counters come from BrowserWindow.
 */
#pragma once
// Recognises dangerous constructs in page scripts by plain substrings of the lower-cased source.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/tables.hpp>

#include "tessik_browser/browser_window.hpp"
#include "tessik_browser/types.hpp"

namespace tessik_browser::script_analyzer {
namespace kit = tessik_core::kit;

// Views let the table be constexpr; they point at string literals, which live as long as the
// program.
struct ScriptRuleRow {
    // An upper-case letter could not occur in the lower-cased source, so a row with one would
    // never match.
    std::string_view pattern;  // lower case, plain text
    std::string_view name;
    types::Severity severity;
};

// Raw literals are used where a pattern holds quotes or a backslash. The keydown row ends at its
// final parenthesis and quote, so its pattern is addeventlistener("keydown" without a closing
// parenthesis. The size is written out: a 31st row would not compile, but removing a row without
// lowering the 30 leaves one with an empty pattern, which every text contains.
inline constexpr std::array<ScriptRuleRow, 30> kScriptRules{{
    {"document.cookie", "xss_cookie_theft", types::Severity::Critical},
    {"document.write(", "xss_dom_write", types::Severity::High},
    {"innerhtml", "xss_innerhtml", types::Severity::Medium},
    {".outerhtml", "xss_outerhtml", types::Severity::Medium},
    {"insertadjacenthtml", "xss_insert_html", types::Severity::Medium},
    {"eval(", "code_exec_eval", types::Severity::High},
    {"function(", "code_exec_function_ctor", types::Severity::Low},
    {R"(settimeout(")", "code_exec_settimeout_string", types::Severity::High},
    {R"(setinterval(")", "code_exec_setinterval_string", types::Severity::High},
    {"atob(", "obfuscation_base64", types::Severity::Medium},
    {R"(\x)", "obfuscation_hex_escape", types::Severity::Medium},
    {"string.fromcharcode", "obfuscation_charcode", types::Severity::High},
    {"coinhive", "cryptojacking_coinhive", types::Severity::Critical},
    {"cryptonight", "cryptojacking_cryptonight", types::Severity::Critical},
    {"minero.cc", "cryptojacking_minero", types::Severity::Critical},
    {"webassembly.instantiate", "wasm_instantiate", types::Severity::Medium},
    {"crypto.subtle", "crypto_api_usage", types::Severity::Low},
    {"navigator.sendbeacon", "exfil_sendbeacon", types::Severity::High},
    {"new image().src", "exfil_image_pixel", types::Severity::Medium},
    {"xmlhttprequest", "network_xhr", types::Severity::Low},
    {R"(addeventlistener("keydown")", "keylogger_keydown", types::Severity::High},
    {R"(addeventlistener("keypress")", "keylogger_keypress", types::Severity::High},
    {R"(addeventlistener("keyup")", "keylogger_keyup", types::Severity::High},
    {"onkeydown", "keylogger_onkeydown", types::Severity::High},
    {"canvas.todataurl", "fingerprint_canvas", types::Severity::Medium},
    {"webglrenderingcontext", "fingerprint_webgl", types::Severity::Medium},
    {"audiocontext", "fingerprint_audio", types::Severity::Medium},
    {"window.top", "clickjack_framing", types::Severity::Medium},
    {"opacity:0", "clickjack_invisible", types::Severity::Medium},
    {"pointer-events:none", "clickjack_pointer", types::Severity::Medium},
}};

struct ScriptWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t flagged = 0;
};

// The owning form of a row: its strings are copies, so a rule added at run time need not come from
// a literal.
struct ScriptRule {
    std::string pattern;
    std::string name;
    types::Severity severity = types::Severity::Low;
};

struct ScriptAnalyzer : browser_window::BrowserWindow<ScriptAnalyzer, ScriptWindowSummary> {
    ScriptAnalyzer() {
        kit::load(rules, kScriptRules, [](const ScriptRuleRow& r) {
            // A string_view does not turn into a std::string implicitly, so both texts are
            // converted by hand.
            return ScriptRule{std::string(r.pattern), std::string(r.name), r.severity};
        });
    }

    kit::Locked<std::vector<ScriptRule>> rules;
};

}  // namespace tessik_browser::script_analyzer
