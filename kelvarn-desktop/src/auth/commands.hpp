#pragma once
// The account commands as the dispatcher calls them. Each takes the shared store and answers its
// record (to_json in auth/records.hpp); none answers an error.
//
//   command          arguments (JSON key: type)                                   runs     reply
//   get_auth_state   none                                                          inline   AuthState
//   update_profile   name: string or null/absent; company: string or null/absent  inline   AuthResult
//   logout           none                                                          inline   AuthState
//   signup           email: string; password: string; name: string;               task     AuthResult
//                    company: string or null/absent
//   login            email: string; password: string                              task     AuthResult
//
// Required strings must be JSON strings (null is a type error); optional ones treat null as absent and
// pass "" through. The two task commands block on the account server (at most 30 s each).
#include <optional>
#include <string>

#include "auth/user_store.hpp"

namespace app_lib::auth {

inline AuthState get_auth_state(const UserStore& store) { return store.get_auth_state(); }

inline AuthResult update_profile(UserStore& store, const std::optional<std::string>& name,
                                 const std::optional<std::string>& company) {
    return store.update_profile(name, company);
}

inline AuthState logout(UserStore& store) { return store.logout(); }

inline AuthResult signup(UserStore& store, const std::string& email, const std::string& password,
                         const std::string& name, const std::optional<std::string>& company) {
    return store.signup(email, password, name, company);
}

inline AuthResult login(UserStore& store, const std::string& email, const std::string& password) {
    return store.login(email, password);
}

}  // namespace app_lib::auth
