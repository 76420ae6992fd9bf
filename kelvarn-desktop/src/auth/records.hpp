#pragma once
// The account records: as the store keeps them (users.json), as the page sees them, and the replies.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/json.hpp"
#include "common/json_read.hpp"

namespace app_lib::auth {

struct StoredUser {
    std::string id;
    std::string email;
    std::string name;
    std::optional<std::string> company;
    std::string password_hash;  // kept, never compared: empty, or "oauth:<provider>"
    std::string password_salt;
    std::string created_at;  // RFC 3339, UTC
    std::uint64_t endpoints = 0;
    std::uint64_t team_size = 1;
    std::uint32_t failed_attempts = 0;
    std::optional<std::string> locked_until;
    friend bool operator==(const StoredUser&, const StoredUser&) = default;
};

struct UserProfile {
    std::string id;
    std::string email;
    std::string name;
    std::optional<std::string> company;
    std::string created_at;
    std::uint64_t endpoints = 0;
    std::uint64_t team_size = 1;
    friend bool operator==(const UserProfile&, const UserProfile&) = default;

    static UserProfile of(const StoredUser& user);
};

struct AuthState {
    bool logged_in = false;
    std::optional<UserProfile> user;
    std::optional<std::string> session_token;
    // What the user must be told about the state, such as a sign-out that could not be kept on disk.
    // A member of the reply only when set.
    std::optional<std::string> notice;
    friend bool operator==(const AuthState&, const AuthState&) = default;

    static AuthState signed_out() { return {}; }
};

struct AuthResult {
    bool success = false;
    std::string message;
    AuthState state;
    friend bool operator==(const AuthResult&, const AuthResult&) = default;
};

// The account server's reply to a sign-up or sign-in.
struct ServerAuthResponse {
    bool success = false;
    std::string message;
    std::optional<std::string> email;
    std::optional<std::string> name;
};

struct Session {
    std::string token;
    std::string email;
    friend bool operator==(const Session&, const Session&) = default;
};

using UserMap = std::unordered_map<std::string, StoredUser>;

void to_json(json::Json& j, const StoredUser& v);
void to_json(json::Json& j, const UserProfile& v);
void to_json(json::Json& j, const AuthState& v);
void to_json(json::Json& j, const AuthResult& v);

// Readers for the two store files and the server's reply; the error text is the reader's description.
std::expected<UserMap, std::string> read_users(std::string_view text);
std::expected<std::optional<Session>, std::string> read_session(std::string_view text);
std::expected<ServerAuthResponse, std::string> read_server_response(std::string_view text);

// The files' exact text: users.json pretty with two-space indentation, its accounts ordered by e-mail
// (byte order); session.json compact.
std::string users_text(const UserMap& users);
std::string session_text(const std::optional<Session>& session);

}  // namespace app_lib::auth
