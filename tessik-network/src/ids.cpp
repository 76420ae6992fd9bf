#include "tessik_network/ids.hpp"

#include <span>
#include <string_view>
#include <variant>

#include <tessik_core/diagnostics.hpp>

namespace tessik_network::ids {
TESSIK_START_UP IntrusionDetector::IntrusionDetector(bool inline_mode) : inline_mode(inline_mode) { load_builtin_signatures(); }

void IntrusionDetector::load_builtin_signatures() {
    std::vector<Signature> all = builtin_signatures();  // room for both halves: never reallocated
    for (Signature& s : builtin_signatures_part2()) all.push_back(std::move(s));

    std::vector<tessik_core::aho_corasick::Bytes> views;
    views.reserve(all.size());
    for (const Signature& s : all) views.emplace_back(s.pattern);
    auto built = tessik_core::aho_corasick::AhoCorasick::build(std::span(views), {.ascii_case_insensitive = true});
    if (!built) {
        tessik_core::fatal("Failed to build Aho-Corasick automaton: " + tessik_core::error::message_of(built.error()));
    }

    // The pattern store's lock is held until the count is set; the cache, matcher and list locks are
    // each taken and released inside it.
    patterns.write([&](auto& store) {
        for (const Signature& s : all) {
            store.insert(s.id, s.pattern);
            cache.insert_to_hot(s.id, s, kSignatureRecordSize);
        }
        matcher.write([&](auto& m) { m = std::move(*built); });
        const std::size_t loaded = all.size();
        signatures.write([&](auto& list) { list = std::move(all); });
        signature_count = loaded;
    });
}

}  // namespace tessik_network::ids
