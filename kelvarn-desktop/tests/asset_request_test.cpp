/*
 * Checks how a requested path becomes a served file: percent-decoding, the fallback rows, the
 * entry document as last resort, and the content type. Most path cases run against a shared
 * fixture table, while the fallback and error tests build small tables from rows compressed with
 * Brotli here. The decoder and the content type rule are also tested alone.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "fixture_assets.hpp"
#include "shell/asset_request.hpp"

using namespace app_lib::shell;

namespace {
// Built on first use and shared by the tests that follow; being static, it can be returned by
// reference.
const AssetTable& fixture() {
    static const AssetTable table(app_lib::testing::fixture_asset_rows());
    return table;
}
const std::string& entry_document() {
    static const std::string doc = *fixture().get("/index.html");
    return doc;
}

// Produces the compressed form that table rows hold. The size variable goes in as the buffer's
// capacity and comes back as the number of bytes written, so the vector must be cut to it;
// otherwise unused zero bytes would follow the stream.
std::vector<std::uint8_t> brotli(std::string_view plain) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                          &size, out.data());
    out.resize(size);
    return out;
}
}  // namespace

TEST(AssetRequest, PathsAndFallbacks) {
    struct Case {
        std::string_view path;
        std::string_view file;  // the row whose bytes are served
        std::string_view content_type;
    };
    const Case cases[] = {
        {"", "/index.html", "text/html"},
        {"/", "/index.html", "text/html"},
        {"/index.html/", "/index.html", "text/html"},
        {"/login", "/index.html", "text/html"},           // /login, /login.html, /login/index.html miss
        {"/INDEX.HTML", "/index.html", "text/html"},      // keys are case-sensitive
        {"/_app/env.js", "/_app/env.js", "text/javascript"},
        {"/_app/%65nv.js", "/_app/env.js", "text/javascript"},  // decoded before the lookup
        {"_app/env.js", "/_app/env.js", "text/javascript"},
        {"/_app/version.json", "/_app/version.json", "application/json"},
        {"/robots.txt", "/robots.txt", "text/plain"},
        {"/_app/immutable/assets/0.css", "/_app/immutable/assets/0.css", "text/css"},
        {"/_app/immutable/missing.js", "/index.html", "text/html"},  // the entry document, sniffed as HTML
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        // The third argument is the origin, which must come back unchanged in the one response
        // header checked below.
        auto response = answer_asset_request(fixture(), c.path, "kelvarn://localhost");
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, *fixture().get(std::string(c.file)));
        EXPECT_EQ(response.content_type, c.content_type);
        // Stops the test before headers[0] would read from an empty list.
        ASSERT_EQ(response.headers.size(), 1u);
        EXPECT_EQ(response.headers[0], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "kelvarn://localhost"}));
    }
    EXPECT_EQ(answer_asset_request(fixture(), "/_app/env.js", "o").body.size(), 19u);
    EXPECT_NE(entry_document().find("<h1>Kelvarn</h1>"), std::string::npos);
}

TEST(AssetRequest, HtmlAndIndexFallbacksComeBeforeTheEntryDocument) {
    const auto about = brotli("<p>about</p>"), docs = brotli("docs index"), index = brotli("<!doctype html>entry");
    const AssetRow rows[] = {{"/about.html", about}, {"/docs/index.html", docs}, {"/index.html", index}};
    AssetTable table(rows);
    // No row is called "/about", so the name with ".html" added is found before the entry document
    // is considered.
    EXPECT_EQ(answer_asset_request(table, "/about", "o").body, "<p>about</p>");
    // The trailing slash is dropped, "/docs.html" misses, and "/docs/index.html" is served.
    EXPECT_EQ(answer_asset_request(table, "/docs/", "o").body, "docs index");
    EXPECT_EQ(answer_asset_request(table, "/docs", "o").content_type, "text/html");  // "docs" has no extension
    EXPECT_EQ(answer_asset_request(table, "/nothing", "o").body, "<!doctype html>entry");
}

TEST(AssetRequest, WithoutAnEntryDocumentTheAnswerIs500) {
    AssetTable empty;
    auto response = answer_asset_request(empty, "/some/thing", "kelvarn://localhost");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_EQ(response.body, "asset not found: some/thing");
    // The message names the path without its leading slash, and an empty path is reported as
    // index.html.
    EXPECT_EQ(answer_asset_request(empty, "/", "o").body, "asset not found: index.html");
    ASSERT_EQ(response.headers.size(), 1u);
    EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");

    // A row that does not decompress counts as no row.
    const std::uint8_t garbage[] = {0xff, 0x00, 0x13, 0x37};
    // This row starts as valid Brotli but stops halfway, so it shows that partly decompressed
    // output is not handed out as a file.
    const auto truncated = [] { auto b = brotli(std::string(5000, 'x') + "tail"); b.resize(b.size() / 2); return b; }();
    const AssetRow rows[] = {{"/index.html", garbage}, {"/cut.js", truncated}};
    AssetTable broken(rows);
    EXPECT_FALSE(broken.get("/index.html"));
    EXPECT_FALSE(broken.get("/cut.js"));
    // The lookup falls through to "/index.html", which does not decompress either, so no entry
    // document is left to serve.
    EXPECT_EQ(answer_asset_request(broken, "/cut.js", "o").status, 500);
}

TEST(AssetRequest, PercentDecodingReplacesInvalidUtf8) {
    EXPECT_EQ(percent_decode("/a%20b"), "/a b");
    EXPECT_EQ(percent_decode("/%C3%A9t%C3%A9"), "/\xC3\xA9t\xC3\xA9");
    // 0xFF cannot occur in UTF-8 and becomes U+FFFD, the bytes EF BF BD; the "x" after it
    // survives. In the next check, E2 82 is the start of a three-byte character that never ends.
    EXPECT_EQ(percent_decode("/%FFx"), "/\xEF\xBF\xBDx");
    EXPECT_EQ(percent_decode("/%E2%82"), "/\xEF\xBF\xBD");  // one replacement for the broken sequence
    EXPECT_EQ(percent_decode("/%zz%4"), "/%zz%4");          // not an escape: kept as it is
}

TEST(AssetRequest, SignaturesWinOverExtensionsExceptPlainText) {
    // The content decides here, which is why a missing script answered with the entry document is
    // served as HTML.
    EXPECT_EQ(content_type_for("page.js", "<!DOCTYPE html><html>"), "text/html");
    EXPECT_EQ(content_type_for("image.txt", std::string_view("\x89PNG\r\n\x1a\n....", 12)), "image/png");
    EXPECT_EQ(content_type_for("feed", "<?xml version=\"1.0\"?>"), "text/xml");
    // "<html" counts as a signature only when the tag name ends there; "<htmlish" does not match,
    // so the extension decides.
    EXPECT_EQ(content_type_for("notes.txt", "<htmlish text"), "text/plain");
    // With neither a signature nor a known extension, the type falls back to text/html.
    EXPECT_EQ(content_type_for("LICENSE", "plain words"), "text/html");
    EXPECT_EQ(content_type_for("archive.unknownext", "plain words"), "text/html");
}
