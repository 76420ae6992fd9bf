#pragma once
// The one error type of the engine foundation: a plain value, never thrown.
#include <cstdint>
#include <string>
#include <system_error>
#include <variant>

namespace tessik_core::error {

struct TotalBudgetExceeded {
    std::uint64_t used;    // running total after the allocation was added
    std::uint64_t budget;
};
struct ComponentBudgetExceeded {
    std::string component;
    std::uint64_t current;  // the component's bytes after the allocation was added
    std::uint64_t budget;
};
struct NotInitialized {};
struct InvalidArgument { std::string message; };
struct NotFound { std::string message; };
struct CapacityExceeded { std::string message; };
struct Compression { std::string message; };
struct Decompression { std::string message; };
struct Serialization { std::string message; };
struct Config { std::string message; };
struct Io { std::error_code code; };
struct Json { int id; std::string message; };  // the JSON library's error id and text
struct Pattern { std::string message; };
struct Timeout { std::string message; };
struct Internal { std::string message; };

using TessikError =
    std::variant<TotalBudgetExceeded, ComponentBudgetExceeded, NotInitialized, InvalidArgument, NotFound,
                 CapacityExceeded, Compression, Decompression, Serialization, Config, Io, Json, Pattern,
                 Timeout, Internal>;

// The error as one line of text: the message it carries, or a description of what it records.
std::string message_of(const TessikError& error);

}  // namespace tessik_core::error

namespace tessik_core {
using error::TessikError;
}
