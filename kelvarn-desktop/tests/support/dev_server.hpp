#pragma once
// The development account server, started on a free port for the life of one test.
#include <sys/types.h>

#include <string>

namespace kelvarn_test {

class DevAccountServer {
public:
    DevAccountServer();  // starts the script and waits for its "listening on" line
    ~DevAccountServer();
    DevAccountServer(const DevAccountServer&) = delete;
    DevAccountServer& operator=(const DevAccountServer&) = delete;

    const std::string& origin() const { return origin_; }  // http://127.0.0.1:PORT
    std::string base() const { return origin_ + "/api"; }  // the account server's base address

private:
    pid_t pid_ = -1;
    std::string origin_;
};

}  // namespace kelvarn_test
