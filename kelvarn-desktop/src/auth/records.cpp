/*
 * Turns the account records into JSON text and back, for the store files and the replies. Each
 * reader parses its text, checks the shape and returns either a complete value or an error text,
 * so a caller never gets a half-read map or session. The writers build a JSON value, for accounts
 * through to_json, and print it. What users_text and session_text write must stay readable by
 * read_users and read_session, so a member added to StoredUser has to be handled on both sides. No
 * locking happens here: UserStore holds the lock while it has the text made.
 */
#include "auth/records.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace app_lib::auth {

namespace {

json::Json nullable(const std::optional<std::string>& v) { return v ? json::Json(*v) : json::Json(nullptr); }

std::expected<StoredUser, std::string> read_user(const json::Document& doc, const json::Json& value, json::Path path) {
    json::RecordReader r(doc, value, std::move(path), "StoredUser",
                         {"id", "email", "name", "company", "password_hash", "password_salt", "created_at",
                          "endpoints", "team_size", "failed_attempts", "locked_until"});
    constexpr auto u64 = std::numeric_limits<std::uint64_t>::max();
    // The limit matches the 32-bit field: 4294967295 survives the cast below, while 4294967296
    // would become 0.
    constexpr auto u32 = std::numeric_limits<std::uint32_t>::max();
    // Filled by position, so swapping two text members in the header would still compile and mix
    // up, say, email and name.
    StoredUser user{r.text("id"),
                    r.text("email"),
                    r.text("name"),
                    r.optional_text("company"),
                    r.text("password_hash"),
                    r.text("password_salt"),
                    r.text("created_at"),
                    r.unsigned_integer("endpoints", u64, "u64"),
                    r.unsigned_integer("team_size", u64, "u64"),
                    static_cast<std::uint32_t>(r.unsigned_integer("failed_attempts", u32, "u32")),
                    r.optional_text("locked_until")};
    // Asked once, after all reads; until then `user` may hold the results of failed ones.
    if (!r.ok()) return std::unexpected(r.error());
    return user;
}

}  // namespace

// Drops the password hash and salt, the failed attempts and the lock time; AuthState carries this
// type, so its replies do not hold them.
UserProfile UserProfile::of(const StoredUser& u) {
    return {u.id, u.email, u.name, u.company, u.created_at, u.endpoints, u.team_size};
}

// Members keep the order of assignment, so moving a line changes the text of users.json.
void to_json(json::Json& j, const StoredUser& v) {
    j = json::Json::object();
    j["id"] = v.id;
    j["email"] = v.email;
    j["name"] = v.name;
    j["company"] = nullable(v.company);
    j["password_hash"] = v.password_hash;
    j["password_salt"] = v.password_salt;
    j["created_at"] = v.created_at;
    j["endpoints"] = v.endpoints;
    j["team_size"] = v.team_size;
    j["failed_attempts"] = v.failed_attempts;
    j["locked_until"] = nullable(v.locked_until);
}

void to_json(json::Json& j, const UserProfile& v) {
    j = json::Json::object();
    j["id"] = v.id;
    j["email"] = v.email;
    j["name"] = v.name;
    j["company"] = nullable(v.company);
    j["created_at"] = v.created_at;
    j["endpoints"] = v.endpoints;
    j["team_size"] = v.team_size;
}

void to_json(json::Json& j, const AuthState& v) {
    j = json::Json::object();
    j["logged_in"] = v.logged_in;
    j["user"] = v.user ? json::Json(*v.user) : json::Json(nullptr);
    j["session_token"] = nullable(v.session_token);
    if (v.notice) j["notice"] = *v.notice;
}

void to_json(json::Json& j, const AuthResult& v) {
    j = json::Json::object();
    j["success"] = v.success;
    j["message"] = v.message;
    j["state"] = v.state;
}

// The accounts and the session are read without quoting them in errors: they hold password hashes,
// e-mails and the session token, and the errors reach the log.
std::expected<UserMap, std::string> read_users(std::string_view text) {
    auto doc = json::parse_document(text, json::Quoting::none);
    if (!doc) return std::unexpected(doc.error());
    // An empty object passes and gives no accounts; null is an error here, unlike in read_session.
    if (!doc->value.is_object())
        return std::unexpected("invalid type: " + doc->describe(doc->value) + ", expected a map" + doc->position({}));
    UserMap users;
    for (const auto& [key, value] : doc->value.items()) {
        auto user = read_user(*doc, value, {key});
        if (!user) return std::unexpected(user.error());
        // Filed under the file's key, which is not compared with the record's own email.
        users.insert_or_assign(key, std::move(*user));
    }
    return users;
}

std::expected<std::optional<Session>, std::string> read_session(std::string_view text) {
    auto doc = json::parse_document(text, json::Quoting::none);
    if (!doc) return std::unexpected(doc.error());
    const json::Json& v = doc->value;
    if (v.is_null()) return std::optional<Session>{};
    if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string())
        return std::optional<Session>{Session{v[0].get<std::string>(), v[1].get<std::string>()}};
    return std::unexpected("invalid type: " + doc->describe(v) + ", expected a tuple of two strings" + doc->position({}));
}

// The e-mail and name may be unset; login and signup then fall back on what they sent or, for
// login's name, on an empty one.
std::expected<ServerAuthResponse, std::string> read_server_response(std::string_view text) {
    auto doc = json::parse_document(text);
    if (!doc) return std::unexpected(doc.error());
    json::RecordReader r(*doc, doc->value, {}, "ServerAuthResponse", {"success", "message", "email", "name"});
    ServerAuthResponse reply{r.boolean("success"), r.text("message"), r.optional_text("email"), r.optional_text("name")};
    if (!r.ok()) return std::unexpected(r.error());
    return reply;
}

std::string users_text(const UserMap& users) {
    // By e-mail, so a save changes the file only where an account changed, whatever the map's order.
    std::vector<const UserMap::value_type*> sorted;
    sorted.reserve(users.size());
    // Pointers spare copying the records, and hold only while the map is unchanged.
    for (const auto& entry : users) sorted.push_back(&entry);
    // Compares bytes, so "Z@x" (0x5A) comes before "a@x" (0x61).
    std::ranges::sort(sorted, {}, [](const UserMap::value_type* entry) -> const std::string& { return entry->first; });
    // Keys of a map are distinct: appended without the object's linear lookup, so saving stays linear.
    json::Json j = json::Json::object();
    auto& members = j.get_ref<json::Json::object_t&>();
    members.reserve(users.size());
    for (const auto* entry : sorted) members.Container::emplace_back(entry->first, entry->second);
    return json::pretty(j);
}

std::string session_text(const std::optional<Session>& session) {
    // read_session takes this as nobody signed in, not as an error.
    if (!session) return "null";
    return json::compact(json::Json::array({session->token, session->email}));
}

}  // namespace app_lib::auth
