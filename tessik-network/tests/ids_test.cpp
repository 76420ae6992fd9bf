// The intrusion detector as built: matcher, signature list, pattern store, signature cache and
// accounting, and a signature's cold-tier form.
#include "tessik_network/ids.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <tessik_core/compression.hpp>
#include <tessik_core/metrics.hpp>

namespace {

using namespace std::string_view_literals;
using tessik_core::aho_corasick::Match;
using tessik_core::tiered_cache::Tier;
using tessik_network::ids::IntrusionDetector;
using tessik_network::ids::Signature;

// One detector for the suite: building the automaton is the costly part.
const IntrusionDetector& detector() {
    // The static is built on the first call and every later call gets the same object, so tests
    // may only read through the const reference. A test that has to change a detector builds its
    // own, as the accounting test does.
    static const IntrusionDetector built(false);
    return built;
}

// Gathers the pattern index of each overlapping match inside the matcher's read callback and
// reduces them to a sorted set. The sort has to come first because unique drops only neighbouring
// duplicates. A pattern that matches at several places therefore counts once, and the result can
// be compared with a plain list in ascending order.
std::vector<std::size_t> overlapping(std::string_view text) {
    return detector().matcher.read([&](const auto& m) {
        std::vector<std::size_t> indices;
        for (const Match& match : m->find_overlapping(text)) indices.push_back(match.pattern);
        std::ranges::sort(indices);
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        return indices;
    });
}

TEST(IntrusionDetector, SignatureListInTableOrder) {
    const auto& d = detector();
    const auto list = d.signatures.copy();
    // The assertion ends the test here on a short list, before the fixed indices up to 194 are
    // used.
    ASSERT_EQ(list.size(), 195u);
    EXPECT_EQ(list[0].id, 1000001u);
    EXPECT_EQ(list[94].id, 1000095u);
    // The ids are not contiguous: index 94 has 1000095 and index 95 has 1000101. Subtracting
    // 1000001 from an id gives its index only in the first 95 rows; from there on the offset is
    // 1000006, so 1000200 is index 194.
    EXPECT_EQ(list[95].id, 1000101u);
    EXPECT_EQ(list[194].id, 1000200u);
    EXPECT_TRUE(std::ranges::all_of(list, &Signature::enabled));
    EXPECT_TRUE(d.custom_signatures.read([](const auto& l) { return l.empty(); }));
    EXPECT_EQ(d.signature_count, 195u);
    EXPECT_FALSE(d.inline_mode);
    EXPECT_TRUE(d.enabled);
}

// Matches as (signature index) sets; the index is the signature's place in the list.
TEST(IntrusionDetector, MatcherFoldsAsciiCaseOnly) {
    struct Case {
        std::string_view text;
        std::vector<std::size_t> indices;
    };
    for (const Case& c : {
             Case{"id=1 UnIoN SeLeCt password", {0}},
             Case{"\x7f" "elf"sv, {97}},                 // 0x7F then ELF, letters folded
             Case{"v4"sv, {174}},                         // the one-character pattern "4"
             Case{"aaaaaaaaaa"sv, {122}},                 // ten A's in small letters
             Case{"\0\0\0\0\0\0"sv, {95}},                // six NULs
             Case{"\xc3\x89LF"sv, {}},                    // bytes above 127 compare exactly
             Case{"nothing to see"sv, {}},
         }) {
        EXPECT_EQ(overlapping(c.text), c.indices) << c.text;
    }
}

// Two signatures share this text, index 60 with id 1000061 and index 96 with id 1000102, so one
// occurrence must report both indices. An automaton that kept one index for each distinct text
// would lose one of them.
TEST(IntrusionDetector, BinShIsReportedForBothSignatures) {
    EXPECT_EQ(overlapping("exec /bin/sh"), (std::vector<std::size_t>{60, 96}));
}

TEST(IntrusionDetector, PatternStoreKeepsOneCopyOfEachContent) {
    detector().patterns.read([](const auto& store) {
        EXPECT_EQ(store.key_count(), 195u);
        // One content is shared by two keys: 195 inserts less 1 duplicate leaves 194 stored
        // contents.
        EXPECT_EQ(store.content_count(), 194u);
        EXPECT_EQ(store.total_inserts(), 195u);
        EXPECT_EQ(store.dedup_hits(), 1u);
        // A failed assertion returns from this lambda, which keeps the dereference at its end from
        // reaching a null pointer.
        ASSERT_NE(store.get(1000061), nullptr);
        // This compares addresses, not bytes, so it holds only if both ids point at the same
        // stored copy.
        EXPECT_EQ(store.get(1000061), store.get(1000102));
        EXPECT_EQ(store.ref_count(1000061), 2u);
        const std::string_view bin_sh = "/bin/sh";
        EXPECT_EQ(*store.get(1000061), std::vector<std::uint8_t>(bin_sh.begin(), bin_sh.end()));
    });
}

TEST(IntrusionDetector, CacheHoldsEverySignatureHot) {
    const auto& d = detector();
    EXPECT_EQ(d.cache.len(Tier::Hot), 195u);
    EXPECT_EQ(d.cache.len(Tier::Warm), 0u);
    EXPECT_EQ(d.cache.len(Tier::Cold), 0u);
    // The total is 195 entries of 104 bytes each. It changes with the number of signatures and
    // with the size charged for one, so a new table row alters this figure and the hot count
    // together.
    EXPECT_EQ(d.cache.total_bytes(), 20'280u);
    for (const Signature& s : d.signatures.copy()) {
        EXPECT_EQ(d.cache.value(Tier::Hot, s.id), s) << s.id;
        EXPECT_EQ(d.cache.entry(Tier::Hot, s.id)->size, 104u) << s.id;
    }
}

TEST(IntrusionDetector, AccountingStartsAtZero) {
    auto metrics = tessik_core::MemoryMetrics::create(512 * tessik_core::metrics::MiB);
    // A detector of its own, because attaching metrics modifies it and the shared one is const.
    IntrusionDetector d(false);
    d.with_metrics(metrics);
    const auto report = metrics->report();
    ASSERT_EQ(report.components.size(), 1u);
    EXPECT_EQ(report.components[0].name, "ids");
    // The budget is 32 MiB, that is 32 times 1,048,576 bytes.
    EXPECT_EQ(report.components[0].budget, 33'554'432u);
    // Usage stays at 0 although the cache already holds entries, because attaching the metrics
    // does not charge for what was inserted earlier.
    EXPECT_EQ(report.components[0].current, 0u);
    EXPECT_EQ(metrics->total_used(), 0u);
    EXPECT_EQ(d.cache.name(), "ids");
    EXPECT_EQ(d.cache.total_bytes(), 20'280u);  // filled before the accounting was attached
}

TEST(IntrusionDetector, IdleHoldersAsBuilt) {
    const auto& d = detector();
    d.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 50'000u);
        EXPECT_EQ(p.max_age(), std::chrono::hours(1));
        EXPECT_TRUE(p.entries()->empty());
    });
    d.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.levels().size(), 6u);
        EXPECT_EQ(h.level_capacity(), 10u);
    });
    d.alert_queue.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 5'000u);
        EXPECT_TRUE(q.empty());
    });
    // A value-initialised window is the expected state, so a changed default member in AlertWindow
    // moves both sides of this comparison together.
    EXPECT_EQ(d.window.copy(), tessik_network::ids::AlertWindow{});
    EXPECT_EQ(d.alert_queue_limit, 5'000u);
    EXPECT_EQ(d.packets_per_second_limit, 1'000u);
    EXPECT_EQ(d.scan_port_threshold, 10u);
    EXPECT_EQ(d.connection_burst, 25u);
}

TEST(SignatureColdForm, CompressedJsonTextAndBack) {
    // The lambda returns by value, so this is a copy that stays valid after the read has ended.
    const Signature first = detector().signatures.read([](const auto& l) { return l.front(); });
    const auto packed = tessik_core::compression::serialize_and_compress(first);
    ASSERT_TRUE(packed.has_value());
    // Only the LZ4 layer is undone here, which exposes the JSON text itself. Comparing it as a
    // string also fixes the member order, which a comparison of parsed objects could miss.
    const auto text = tessik_core::compression::decompress_lz4(*packed);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::string(text->begin(), text->end()),
              R"({"id":1000001,"name":"SQLi: UNION SELECT",)"
              R"("pattern":[117,110,105,111,110,32,115,101,108,101,99,116],)"
              R"("severity":"Critical","category":"SqlInjection","cve":null,"mitre_id":"T1190","enabled":true})");

    // The picks are the first and last rows, the pattern of six NUL bytes at 95 and a signature
    // with a CVE at 105, so zero bytes and both states of the optional member make the round trip.
    for (std::size_t index : {0u, 95u, 105u, 194u}) {
        const Signature s = detector().signatures.read([&](const auto& l) { return l[index]; });
        const auto round = tessik_core::compression::decompress_and_deserialize<Signature>(
            *tessik_core::compression::serialize_and_compress(s));
        ASSERT_TRUE(round.has_value()) << index;
        EXPECT_EQ(*round, s) << index;
    }
}

TEST(SignatureColdForm, UnknownNamesAreJsonErrors) {
    auto j = nlohmann::ordered_json(detector().signatures.read([](const auto& l) { return l.front(); }));
    j["severity"] = "Severe";
    EXPECT_THROW((void)j.get<Signature>(), nlohmann::ordered_json::exception);
    // The severity is made valid again first, so that the second error can come only from the
    // category.
    j["severity"] = "Info";
    j["category"] = "Phishing";
    EXPECT_THROW((void)j.get<Signature>(), nlohmann::ordered_json::exception);
}

}  // namespace
