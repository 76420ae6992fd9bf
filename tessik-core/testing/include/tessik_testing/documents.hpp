#pragma once
// Ordinary documents of 50-100 KB, the same at every run: a web page with minified style and script,
// a JSON reply on one line, and a mail with a plain, an HTML and an attached part. Nothing in them is
// an attack; they carry what real ones do (template literals, style comments, "account" in running
// text, long lines), so that expressions meant for attacks meet them as they would in use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace documents {

struct Document {
    std::string_view name;
    std::string text;
};

// A fixed sequence of numbers, so that every run builds the same documents.
class Sequence {
public:
    std::uint32_t next(std::uint32_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ % bound);
    }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[next(N)]; }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

inline constexpr std::string_view kWords[] = {
    "the",    "order",   "shipping", "invite",  "update",  "your",    "settings", "price",  "delivery",
    "team",   "weekly",  "report",   "changes", "project", "review",  "customer", "support", "invoice",
    "please", "confirm", "meeting",  "details", "product", "release", "notes",    "about",   "service",
};

// `count` words apart by spaces.
inline std::string sentence(Sequence& seq, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += seq.pick(kWords);
    }
    return out;
}

inline std::string web_page() {
    Sequence seq;
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Store - Your account</title>\n"
        "<style>";
    for (int i = 0; page.size() < 20'000; ++i) {
        page += fmt::format(
            ".card-{0}{{margin:0 auto;padding:{1}px 8px;color:#3{0:02x};border:1px solid #ddd}}/* {2} */"
            "@media (max-width:600px){{.card-{0} .title{{font-size:{1}px}}}}",
            i % 256, 4 + i % 12, sentence(seq, 3));
    }
    page += "</style>\n<script>";
    for (int i = 0; page.size() < 60'000; ++i) {
        // One function in eight builds its text from a template literal.
        const std::string text = i % 8 == 0 ? fmt::format("`Hello ${{a.name}}, {} ${{b.count}} items`", sentence(seq, 4))
                                            : fmt::format("\"{}\"+a.name", sentence(seq, 4));
        page += fmt::format(
            "function render{0}(a,b){{const t={1};const el=document.querySelector(\"#m{0}\");"
            "if(el){{el.textContent=t}}return t}}"
            "window.addEventListener(\"load\",()=>render{0}({{name:\"{2}\"}},{{count:{0}}}));",
            i, text, seq.pick(kWords));
    }
    page += "</script></head>\n<body>\n<nav><a href=\"/account\">Manage your account settings</a></nav>\n";
    for (int i = 0; page.size() < 90'000; ++i) {
        page += fmt::format(
            "<div class=\"card-{0}\"><a href=\"/products/{0}?ref=home\" onclick=\"track({0})\">{1}</a>"
            "<span class=\"price\">${0}.99</span><p>{{{{ item.title }}}} {2}</p></div>\n",
            i, sentence(seq, 3), sentence(seq, 12));
    }
    page += "</body></html>\n";
    return page;
}

inline std::string json_reply() {
    Sequence seq;
    std::string json = R"({"status":"ok","account":{"id":"u-1042","plan":"pro","region":"eu-west"},"items":[)";
    for (int i = 0; json.size() < 70'000; ++i) {
        json += fmt::format(
            R"({}{{"id":{},"name":"{}","price":{}.{:02},"tags":["{}","{}"],"description":"{}","url":"/p/{}"}})",
            i == 0 ? "" : ",", i, sentence(seq, 2), 5 + i % 90, i % 100, seq.pick(kWords), seq.pick(kWords),
            sentence(seq, 14), i);
    }
    json += R"(],"next":"/api/search?page=2&q=delivery"})";
    return json;
}

inline std::string mail() {
    Sequence seq;
    std::string mail =
        "From: Support Team <support@example.com>\r\nTo: customer@example.org\r\n"
        "Subject: Your account statement is ready\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    for (int i = 0; i < 200; ++i) mail += sentence(seq, 11) + "\r\n";
    mail += "--b1\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body style=\"font-family:Arial\">";
    for (int i = 0; mail.size() < 40'000; ++i) {
        mail += fmt::format("<p style=\"margin:0 0 8px;color:#333\">{}</p>", sentence(seq, 10));
    }
    mail += "</body></html>\r\n--b1\r\nContent-Type: application/pdf; name=\"statement.pdf\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n";
    static constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    while (mail.size() < 65'000) {
        for (int i = 0; i < 76; ++i) mail += kBase64[seq.next(64)];
        mail += "\r\n";
    }
    mail += "--b1--\r\n";
    return mail;
}

inline std::vector<Document> ordinary() {
    return {{"web page", web_page()}, {"JSON reply", json_reply()}, {"mail", mail()}};
}

}  // namespace documents
