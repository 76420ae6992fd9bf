#pragma once
// An open file descriptor, closed when it goes, and a whole write to one.
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace app_lib::files {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Writes all of `content`, again after an interruption or a short write; false with errno set when
// a write fails (EIO when it writes nothing).
inline bool write_all(int fd, std::string_view content) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace app_lib::files
