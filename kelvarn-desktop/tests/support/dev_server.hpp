#pragma once
// Python peers for the life of one test: the development account server and an https redirect.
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

// An https peer on 127.0.0.1 answering every request with a redirect to `location`. It makes a fresh
// key and certificate as it starts: the certificate serves 127.0.0.1 alone, is no CA and lasts a day,
// and the key's file is gone before the peer listens. The certificate is trusted only where
// certificate() is made the system's bundle.
class TlsRedirect {
public:
    explicit TlsRedirect(const std::string& location);
    std::string url(std::string_view path) const { return server_.origin() + std::string(path); }
    std::string certificate() const { return folder_.path + "/loopback.crt"; }

private:
    struct Folder {  // a folder of its own in the temporary directory, removed with what it holds
        Folder();
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        std::string path;
    };
    Folder folder_;  // made before the peer starts, removed after it ends
    ScriptServer server_;
};

}  // namespace kelvarn_test
