#pragma once
// The development account server, started on a free port for the life of one test.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvarn_test {

// A Python peer for the life of one test: started with `arguments`, ready once it has printed
// "listening on <origin>", and ended with the test.
class ScriptServer {
public:
    explicit ScriptServer(std::vector<std::string> arguments);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    const std::string& origin() const { return origin_; }

private:
    pid_t pid_ = -1;
    std::string origin_;
};

class DevAccountServer : public ScriptServer {
public:
    DevAccountServer();
    // origin() is http://127.0.0.1:PORT
    std::string base() const { return origin() + "/api"; }  // the account server's base address
};

// An https peer on 127.0.0.1 answering every request with a redirect to `location`; its certificate
// (for 127.0.0.1) is trusted only where trusted_certificate() is made the system's bundle.
class TlsRedirect : public ScriptServer {
public:
    explicit TlsRedirect(const std::string& location);
    std::string url(std::string_view path) const { return origin() + std::string(path); }
    static std::string trusted_certificate();
};

}  // namespace kelvarn_test
