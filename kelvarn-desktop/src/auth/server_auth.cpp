// Sign-up and sign-in: the account server decides; on acceptance the account is recorded locally and
// a new session opened. The password is only passed on, never kept.
#include "auth/user_store.hpp"
#include "common/text.hpp"
#include "net/http_client.hpp"

namespace app_lib::auth {

namespace {

std::string normalize_email(std::string_view email) { return text::to_lower(text::trim(email)); }

// A verdict is a few short fields; a reply beyond this is not one.
constexpr std::size_t kMaxReplyBytes = 1 << 20;

// What the user is told when no verdict came: what went wrong, then the client's own description.
std::string failure_message(const net::Error& error) {
    const char* what = "Cannot reach server: ";
    if (error.kind == net::ErrorKind::Body || error.kind == net::ErrorKind::Decode) what = "Invalid server response: ";
    else if (error.kind == net::ErrorKind::Redirect) what = "Server redirected the request: ";
    else if (error.unanswered) what = "Server did not answer: ";
    return what + error.describe();
}

// The server's verdict, or the failure message for the user.
std::expected<ServerAuthResponse, std::string> ask_server(const std::string& url, const json::Json& body) {
    net::Options options;
    options.max_body = kMaxReplyBytes;
    auto reply = net::post_json(url, json::compact(body), options);
    if (!reply) return std::unexpected(failure_message(reply.error()));
    auto parsed = read_server_response(reply->body);  // the status code is deliberately not consulted
    if (!parsed) return std::unexpected("Invalid server response: " + net::decode_error().describe());
    return std::move(*parsed);
}

}  // namespace

AuthResult UserStore::login(std::string_view email, std::string_view password) {
    std::string normalized = normalize_email(email);
    json::Json body = json::Json::object();  // members in byte order of their keys
    body["email"] = normalized;
    body["password"] = std::string(password);
    auto reply = ask_server(server_url() + "/auth/login", body);
    if (!reply) return AuthResult{false, reply.error(), get_auth_state()};
    if (!reply->success) return AuthResult{false, reply->message, get_auth_state()};
    std::string account = reply->email.value_or(normalized);
    // Saved or not, the reply says what the next start reads.
    static_cast<void>(cache_user(account, reply->name.value_or(""), std::nullopt));
    return start_session(account, "Logged in successfully");
}

AuthResult UserStore::signup(std::string_view email, std::string_view password, std::string_view name,
                             const std::optional<std::string>& company) {
    std::string normalized = normalize_email(email);
    std::string typed_name(text::trim(name));
    json::Json body = json::Json::object();  // members in byte order of their keys
    if (company) {
        if (auto c = text::trim(*company); !c.empty()) body["company"] = std::string(c);
    }
    body["email"] = normalized;
    body["name"] = typed_name;
    body["password"] = std::string(password);
    auto reply = ask_server(server_url() + "/auth/signup", body);
    if (!reply) return AuthResult{false, reply.error(), get_auth_state()};
    if (!reply->success) return AuthResult{false, reply->message, get_auth_state()};
    std::string account = reply->email.value_or(normalized);
    static_cast<void>(cache_user(account, reply->name.value_or(typed_name), company));
    return start_session(account, "Account created successfully");
}

}  // namespace app_lib::auth
