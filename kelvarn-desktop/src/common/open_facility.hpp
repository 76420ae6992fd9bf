#pragma once
// The system's open facility: hands an address to the user's default handler (`xdg-open`).
#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>

namespace app_lib::open_facility {

// An `xdg-open` that has started and is still to be waited for; it owns the read end of the
// program's error output.
struct Started {
    pid_t pid = -1;
    std::string address;
    int errors = -1;

    Started(pid_t pid, std::string address, int errors) : pid(pid), address(std::move(address)), errors(errors) {}
    Started(Started&& other) noexcept;
    Started& operator=(Started&&) = delete;
    ~Started();
};

// Starts `xdg-open <address>` directly (no shell, so the address cannot become a command), with its
// input and output on /dev/null and its error output kept for the report of a failure. The
// environment is read here, on the calling thread, and never by wait_open, so the wait can go on
// elsewhere while the caller changes the environment.
// The error reads "failed to start xdg-open: ...".
std::expected<Started, std::string> start_open(std::string_view address);
// Waits for it to end; the error reads "failed to wait for xdg-open: ..." or "xdg-open failed for
// <address>". A program that xdg-open leaves running keeps its error output: it is read and dropped
// until that program closes it.
std::expected<void, std::string> wait_open(const Started& started);

// Both, in turn.
std::expected<void, std::string> open_with_system(std::string_view address);

// Every failure is also logged at warn level, with the exit status and the error output of
// xdg-open: "Failed to open <address>: <cause>", the address without its query and fragment, in the
// cause too.

}  // namespace app_lib::open_facility
