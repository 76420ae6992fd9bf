/*
 * Holds the firewall's two constant tables, the types their rows are made of and the options for
 * matching. A rule row ties a pattern to its id, score, severity, family and the request parts it
 * applies to; the User-Agent table is bare patterns. WafEngine takes both tables as its default
 * constructor arguments and compiles them there. Nothing is compiled here, so a malformed pattern
 * does not break the build: it shows up at run time as an entry in the engine's skip record.
 */
#pragma once
// The firewall's built-in request-inspection rules and User-Agent patterns.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <tessik_core/regex.hpp>

#include "tessik_web/types.hpp"

namespace tessik_web::waf_engine {

// Attack families; each built-in rule's name starts with its family.
enum class Category : std::uint8_t {
    // The numbers are written out, so reordering the names changes no value; a new family takes
    // the next free one, 20. Zero is also what a value-initialised RuleRow holds, so Xss alone
    // does not show that a family was chosen.
    Xss = 0,
    Sqli = 1,
    Csrf = 2,
    PathTraversal = 3,
    CommandInjection = 4,
    Ssrf = 5,
    RemoteFileInclusion = 6,
    LocalFileInclusion = 7,
    Xxe = 8,
    Ssti = 9,
    LdapInjection = 10,
    HeaderInjection = 11,
    OpenRedirect = 12,
    PrototypePollution = 13,
    HttpSmuggling = 14,
    Deserialization = 15,
    ScannerProbe = 16,
    FileUpload = 17,
    DirectoryListing = 18,
    InfoLeak = 19,
};

// The parts of a request a rule inspects.
enum class Target : std::uint8_t { Uri = 0, Body = 1, Headers = 2, QueryArgs = 6 };

namespace targets {
// The places where client-supplied values usually arrive. Headers are not among them, so a rule
// that must see headers needs another list.
inline constexpr std::array kInput{Target::Uri, Target::Body, Target::QueryArgs};
// For the path, file-inclusion and redirect rules, which look for values carried in the address.
// Leaving out the body keeps posted text that merely mentions such a path from counting.
inline constexpr std::array kUriAndArgs{Target::Uri, Target::QueryArgs};
// For the XXE rules: an XML document, and so its entity declarations, arrives in the body.
inline constexpr std::array kBody{Target::Body};
// For the smuggling rule, whose conflict lies between two header fields.
inline constexpr std::array kHeaders{Target::Headers};
// Text from the address can be copied into a response header, as in a redirect, where an encoded
// line break would start a new header. That is why the address is inspected along with the
// headers.
inline constexpr std::array kHeaderInjection{Target::Uri, Target::QueryArgs, Target::Headers};
// For rules that look for a requested path or file. Endings such as .log or .conf are ordinary
// text in arguments and bodies.
inline constexpr std::array kUri{Target::Uri};
inline constexpr std::array kUpload{Target::Uri, Target::Headers};
}  // namespace targets

// One table entry, made of views and plain values so that the whole table can be a compile-time
// constant. It owns none of its text.
struct RuleRow {
    std::string_view name;
    // Case counts unless the pattern starts with (?i). The table writes patterns as raw strings,
    // which end at the first closing parenthesis followed by a double quote; a pattern containing
    // that pair needs a custom delimiter.
    std::string_view pattern;
    // Must stay unique, since the skip record names a rule by its id. The leading digits do not
    // give the family: 930110 is PathTraversal, but 930120 is LocalFileInclusion.
    std::uint32_t id;
    // Measured on the same scale as the engine's default thresholds: 5 equals block_score and 3
    // equals warn_score. Changing either side shifts what a single rule amounts to.
    std::uint32_t score;  // anomaly score
    // Written beside the score, not computed from it, so nothing enforces the pairing: change both
    // columns together.
    types::Severity severity;
    Category category;
    // A view of one of the arrays above, which live as long as the program. A table built
    // elsewhere must keep its target arrays alive while its rows are read.
    std::span<const Target> targets;
};

namespace rule_rows {
using enum Category;
using types::Severity;
// Severity follows the score: 5 Critical, 4 High, 3 Medium.
constexpr Severity C = Severity::Critical;
constexpr Severity H = Severity::High;
constexpr Severity M = Severity::Medium;

// The count is part of the type: a row too many fails to compile, but a row too few leaves a blank
// one at the end, with an empty pattern and id 0. Change 37 along with the table. Repeat counts
// and ranges set how much a rule needs: hex encoding takes at least six digits, so 0x414243
// matches and 0x41 does not; traversal takes two steps in a row, so ../../etc matches and ../img
// does not; and the internal-network rule takes 172.16 to 172.31, the private block, but not
// 172.32.
inline constexpr std::array<RuleRow, 37> kRules{{
    {"SQLi: UNION-based injection", R"((?i)union\s+(all\s+)?select\s+)", 942100, 5, C, Sqli, targets::kInput},
    {"SQLi: Tautology attack (OR 1=1)",
     R"((?i)(?:'\s*or\s+.*=.*|'\s*or\s+'[^']*'\s*=\s*'[^']*'|or\s+1\s*=\s*1))", 942110, 5, C, Sqli,
     targets::kInput},
    {"SQLi: Stacked queries", R"((?i);\s*(?:drop|alter|create|truncate|rename|insert|update|delete)\s+)", 942120,
     5, C, Sqli, targets::kInput},
    {"SQLi: Time-based blind", R"((?i)(?:sleep|benchmark|waitfor\s+delay|pg_sleep)\s*[(])", 942130, 4, H, Sqli,
     targets::kInput},
    {"SQLi: Error-based extraction", R"((?i)(?:extractvalue|updatexml|xmltype|dbms_pipe)\s*[(])", 942140, 4, H,
     Sqli, targets::kInput},
    {"SQLi: System table access",
     R"((?i)(?:information_schema|sys\.(?:tables|columns|objects)|mysql\.user|pg_catalog))", 942150, 5, C, Sqli,
     targets::kInput},
    {"SQLi: Comment-based evasion", R"((?:/\*.*?\*/\s*(?:union|select|drop|insert|update|delete|or|and)))",
     942160, 4, H, Sqli, targets::kInput},
    {"SQLi: Hex encoding evasion", R"((?i)0x[0-9a-f]{6,})", 942170, 4, H, Sqli, targets::kInput},
    {"SQLi: EXEC/EXECUTE injection", R"((?i)(?:exec|execute)\s+(?:master\.|xp_|sp_))", 942180, 4, H, Sqli,
     targets::kInput},
    {"XSS: Script tag injection", R"((?i)<\s*script[^>]*>)", 941100, 5, C, Xss, targets::kInput},
    {"XSS: Event handler injection",
     R"((?i)\bon\w+\s*=\s*['"]?[^'"]*(?:alert|confirm|prompt|eval|document|window))", 941110, 5, C, Xss,
     targets::kInput},
    {"XSS: javascript: URI scheme", R"((?i)javascript\s*:)", 941120, 4, H, Xss, targets::kInput},
    {"XSS: data: URI with script", R"((?i)data\s*:\s*text/html)", 941130, 4, H, Xss, targets::kInput},
    {"XSS: DOM manipulation", R"((?i)document\s*\.\s*(?:cookie|domain|write|location|referrer))", 941140, 4, H,
     Xss, targets::kInput},
    {"XSS: eval/Function constructor", R"((?i)(?:eval|Function|setTimeout|setInterval)\s*[(]\s*['"])", 941150, 5,
     C, Xss, targets::kInput},
    {"XSS: SVG/IMG tag event injection",
     R"((?i)<\s*(?:img|svg|iframe|embed|object|video|audio)\s+[^>]*(?:on\w+|src\s*=\s*['"]?\s*javascript))",
     941160, 4, H, Xss, targets::kInput},
    {"CMDi: Shell command chaining",
     R"((?:[;|&`]\s*(?:cat|ls|id|whoami|uname|pwd|wget|curl|nc|bash|sh|python|perl|ruby|php)\b))", 932100, 5, C,
     CommandInjection, targets::kInput},
    {"CMDi: Subshell execution", R"((?:\$[(]|`[^`]+`))", 932110, 5, C, CommandInjection, targets::kInput},
    {"CMDi: PHP execution function", R"((?i)(?:system|exec|passthru|shell_exec|popen|proc_open)\s*[(])", 932120,
     5, C, CommandInjection, targets::kInput},
    {"PathTrav: Directory traversal", R"((?:\.\./|\.\.\\|%2e%2e[/%5c]|%252e%252e){2,})", 930100, 5, C,
     PathTraversal, targets::kUriAndArgs},
    {"PathTrav: Sensitive file access",
     R"((?i)/(?:etc/(?:passwd|shadow|hosts|sudoers)|proc/(?:self|version)|windows/(?:system32|win\.ini)))", 930110,
     5, C, PathTraversal, targets::kUriAndArgs},
    {"LFI: PHP wrapper inclusion", R"((?i)(?:php://(?:input|filter|data)|expect://|zip://|phar://))", 930120, 4, H,
     LocalFileInclusion, targets::kUriAndArgs},
    {"SSRF: Cloud metadata access", R"((?i)(?:169\.254\.169\.254|metadata\.google|100\.100\.100\.200))", 934100, 5,
     C, Ssrf, targets::kInput},
    {"SSRF: Internal network access",
     R"((?i)(?:https?://(?:localhost|127\.\d+\.\d+\.\d+|10\.\d+|172\.(?:1[6-9]|2\d|3[01])|192\.168)))", 934110, 4,
     H, Ssrf, targets::kInput},
    {"SSRF: Dangerous protocols", R"((?i)(?:gopher|dict|file|ldap|tftp)://)", 934120, 4, H, Ssrf, targets::kInput},
    {"XXE: External entity declaration", R"((?i)<!(?:DOCTYPE|ENTITY)[^>]*(?:SYSTEM|PUBLIC)\s)", 937100, 5, C, Xxe,
     targets::kBody},
    {"XXE: Parameter entity", R"((?i)<!ENTITY\s+%\s+\w+\s+SYSTEM)", 937110, 5, C, Xxe, targets::kBody},
    {"SSTI: Jinja2/Twig template injection",
     R"([{][{].*(?:__class__|__mro__|__subclasses__|config|request|lipsum).*[}][}])", 938100, 5, C, Ssti,
     targets::kInput},
    {"SSTI: Java EL injection", R"([$][{].*(?:Runtime|ProcessBuilder|getClass|forName).*[}])", 938110, 5, C, Ssti,
     targets::kInput},
    {"Open Redirect: URL parameter manipulation",
     R"((?i)(?:redirect|url|next|return|goto|dest|target)\s*=\s*(?:https?://|//)[^/\s])", 939100, 3, M,
     OpenRedirect, targets::kUriAndArgs},
    {"HTTP Smuggling: Conflicting Content-Length/Transfer-Encoding",
     R"((?i)(?:transfer-encoding\s*:\s*chunked.*content-length|content-length.*transfer-encoding\s*:\s*chunked))",
     940100, 5, C, HttpSmuggling, targets::kHeaders},
    {"Header Injection: CRLF in headers", R"((?:%0[da]|\\r|\\n))", 943100, 4, H, HeaderInjection,
     targets::kHeaderInjection},
    {"LDAP Injection: Filter manipulation", R"([)]\s*[(&|]\s*[(]|[(]\s*[|])", 944100, 4, H, LdapInjection,
     targets::kInput},
    {"Prototype Pollution: __proto__ access",
     R"((?i)(?:__proto__|constructor\s*\[\s*['"]prototype|Object\.assign\s*[(].*__proto__))", 945100, 4, H,
     PrototypePollution, targets::kInput},
    {"Info Leak: debug/admin endpoint",
     R"((?i)/(?:debug|trace|actuator|swagger|graphiql|phpinfo|elmah|wp-admin|\.env|\.git|\.svn))", 950100, 3, M,
     InfoLeak, targets::kUri},
    {"Directory Listing: Sensitive file access",
     R"((?i)\.(?:bak|backup|old|orig|save|swp|tmp|temp|log|sql|conf|config|ini|yml|yaml|toml|env)\b)", 950110, 3, M,
     DirectoryListing, targets::kUri},
    {"Upload: Dangerous file extension",
     R"((?i)\.(?:php[3-8]?|phtml|jsp|jspx|asp|aspx|exe|dll|bat|cmd|sh|bash|ps1|py|rb|pl|cgi)\b)", 951100, 5, C,
     FileUpload, targets::kUpload},
}};
}  // namespace rule_rows
using rule_rows::kRules;

// Requests are raw bytes and every pattern is ASCII, so the patterns match bytes: a byte that is not
// UTF-8 cannot stop `.*` or `[^>]*`, and so cannot hide an attack from a rule. Classes and case
// folding are ASCII.
inline constexpr tessik_core::regex::Options kMatchOptions{.subject = tessik_core::regex::Subject::Bytes};

// Attack tools and automation clients, compiled one by one.
inline constexpr std::array<std::string_view, 7> kUserAgentPatterns{
    R"((?i)(?:sqlmap|nikto|nessus|openvas|nmap|masscan|zmap))",
    R"((?i)(?:burp\s*suite|owasp\s*zap|w3af|acunetix|appscan))",
    R"((?i)(?:dirbuster|gobuster|feroxbuster|ffuf|wfuzz))",
    R"((?i)(?:hydra|medusa|patator|hashcat))",
    R"((?i)(?:metasploit|cobalt\s*strike|empire|covenant))",
    R"((?i)(?:python-requests|go-http-client|java/\d|curl/\d|wget/\d))",
    R"((?i)(?:scrapy|phantomjs|headless|selenium|puppeteer|playwright))",
};

}  // namespace tessik_web::waf_engine
