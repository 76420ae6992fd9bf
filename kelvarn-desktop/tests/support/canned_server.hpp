#pragma once
// A scripted HTTP peer on 127.0.0.1: answers every request with the same raw response (and closes,
// or falls silent), and keeps the requests it received.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvarn_test {

class CannedServer {
public:
    // `raw_response` is written verbatim; with `stall` the server then stays silent and keeps the
    // connection open, so "" is a server that never answers and a cut reply one that stops within it.
    explicit CannedServer(std::string raw_response, bool stall = false);
    ~CannedServer();

    static std::string response(int status, std::string_view body, std::string_view content_type = "application/json");

    std::uint16_t port() const { return port_; }
    std::string url(std::string_view path) const;
    std::vector<std::string> requests() const;

private:
    void serve();

    std::string response_;
    bool stall_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace kelvarn_test
