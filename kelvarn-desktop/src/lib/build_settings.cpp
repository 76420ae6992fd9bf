/*
 * Holds two server addresses, which start as the built-in constants and can be replaced while the
 * program runs. Getters share one lock and setters take it alone, so a reader gets a whole
 * address, old or new.
 */
#include "lib/build_settings.hpp"

#include <mutex>
#include <shared_mutex>

namespace app_lib::build {

namespace {
struct Overrides {
    std::shared_mutex lock;
    std::string account_server{kAccountServerUrl};
    std::string manifest{kManifestUrl};
};
Overrides& overrides() {
    static Overrides o;
    return o;
}
}  // namespace

// The copy is made before the guard lets go, so a later set cannot change what the caller holds.
std::string account_server_url() {
    std::shared_lock guard(overrides().lock);
    return overrides().account_server;
}

std::string manifest_url() {
    std::shared_lock guard(overrides().lock);
    return overrides().manifest;
}

void set_account_server_url(std::string url) {
    std::unique_lock guard(overrides().lock);
    overrides().account_server = std::move(url);
}

void set_manifest_url(std::string url) {
    std::unique_lock guard(overrides().lock);
    overrides().manifest = std::move(url);
}

}  // namespace app_lib::build
