#pragma once
// Runs a probe in a child process, for what a test must not change in its own (its user, its user
// namespace), and hands back what the probe answered.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kelvarn_test {

inline std::string in_child(const std::function<std::string()>& probe) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string answer = probe();
        if (::write(out[1], answer.data(), answer.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

}  // namespace kelvarn_test
