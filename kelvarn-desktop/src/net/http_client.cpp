#include "net/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace app_lib::net {

namespace {

struct Exchange {
    std::string body;
    std::size_t max_body;
    bool too_large = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    std::size_t n = size * count;
    if (n > ex->max_body - ex->body.size()) {
        ex->too_large = true;
        return 0;  // aborts the transfer
    }
    ex->body.append(data, n);
    return n;
}

// Failures before any reply: resolving, connecting, the TLS handshake, sending, an empty answer, and
// the time limit.
bool no_reply(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_OPERATION_TIMEDOUT: return true;
        default: return false;
    }
}

// Which redirects a request may follow: how many, and to which schemes (curl's protocol list). A
// POST follows none; a GET never goes from https down to http.
struct RedirectRule {
    long max_redirects;
    const char* protocols;
};

RedirectRule redirect_rule(bool post, std::string_view scheme) {
    if (post) return {0, "http,https"};
    return {kMaxRedirects, scheme == "https" ? "https" : "http,https"};
}

// The scheme of a URL the client can send to: parsable, and http or https.
std::expected<std::string, Error> checked_scheme(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::unexpected(Error{ErrorKind::Builder, std::nullopt});
    char* scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return std::unexpected(Error{ErrorKind::Builder, url});
    std::string s = scheme;
    curl_free(scheme);
    if (s != "http" && s != "https") return std::unexpected(Error{ErrorKind::Builder, url});
    return s;
}

std::expected<Response, Error> perform(const std::string& url, const std::string* post_body, const Options& options) {
    static std::once_flag global_init;
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    auto scheme = checked_scheme(url);
    if (!scheme) return std::unexpected(scheme.error());
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected(Error{ErrorKind::Builder, std::nullopt});
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);

    Exchange ex{{}, options.max_body};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    const RedirectRule rule = redirect_rule(post_body != nullptr, *scheme);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, rule.max_redirects > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, rule.max_redirects);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, rule.protocols);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.time_limit.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ex);
    if (post_body) {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        headers.reset(curl_slist_append(headers.release(), "Expect:"));  // no 100-continue round trip
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, post_body->data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
    }

    CURLcode rc = curl_easy_perform(c);
    long status = 0, redirects = 0, sent = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &sent);
    // A redirect not followed is the answer, whatever became of its body: nothing goes on to where it
    // points.
    if (rule.max_redirects == 0 && status >= 300 && status < 400)
        return std::unexpected(Error{ErrorKind::Redirect, url});
    if (rc == CURLE_OK) return Response{status, std::move(ex.body)};
    // The first address's scheme was checked above: a scheme refused now is a redirect's.
    if (rc == CURLE_TOO_MANY_REDIRECTS || rc == CURLE_UNSUPPORTED_PROTOCOL)
        return std::unexpected(Error{ErrorKind::Redirect, url});
    if (rc == CURLE_URL_MALFORMAT) return std::unexpected(Error{ErrorKind::Builder, std::nullopt});
    bool reply_started = status != 0 || ex.too_large;
    // The server took the request and then fell silent: it closed before a word, or the time ran out
    // before its reply was whole.
    bool unanswered = redirects == 0 && sent > 0 && (!reply_started || rc == CURLE_OPERATION_TIMEDOUT);
    // A status code may belong to a redirect already followed, so the failure's own kind decides: one
    // that reaches no server (or hears nothing back) is a sending error wherever the redirects led.
    if (no_reply(rc)) return std::unexpected(Error{ErrorKind::Request, url, unanswered});
    return std::unexpected(Error{reply_started ? ErrorKind::Body : ErrorKind::Request, url, unanswered});
}

}  // namespace

std::string Error::describe() const {
    std::string text;
    switch (kind) {
        case ErrorKind::Builder: text = "builder error"; break;
        case ErrorKind::Request: text = "error sending request"; break;
        case ErrorKind::Redirect: text = "error following redirect"; break;
        case ErrorKind::Body: text = "request or response body error"; break;
        case ErrorKind::Decode: text = "error decoding response body"; break;
    }
    if (url) text += " for url (" + *url + ")";
    return text;
}

std::expected<Response, Error> get(const std::string& url, const Options& options) {
    return perform(url, nullptr, options);
}

std::expected<Response, Error> post_json(const std::string& url, std::string_view body, const Options& options) {
    std::string copy(body);
    return perform(url, &copy, options);
}

}  // namespace app_lib::net
