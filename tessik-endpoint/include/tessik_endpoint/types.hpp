#pragma once
// The endpoint library's five-level severity and its alert record, which may carry the process it
// concerns and further context (the dashboard reads neither), and the records its monitors share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/kit/record_json.hpp>
#include <tessik_core/kit/report_figures.hpp>
#include <tessik_core/kit/severity.hpp>

namespace tessik_endpoint::types {

using Severity = tessik_core::kit::FiveLevelSeverity;
using tessik_core::kit::severity_name;
using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

struct ProcessInfo {
    std::string name;
    std::string path;
    std::string command_line;
    std::string user;
    std::array<std::uint8_t, 16> started{};  // opaque start instant
    double cpu_percent = 0.0;
    float memory_mb = 0.0f;
    std::uint32_t pid = 0;
    std::uint32_t parent_pid = 0;

    friend bool operator==(const ProcessInfo&, const ProcessInfo&) = default;
};

// Cold-tier cache entries are kept as JSON, members in declaration order.
TESSIK_RECORD_JSON(ProcessInfo, name, path, command_line, user, started, cpu_percent, memory_mb, pid, parent_pid)

struct AlertContext {
    std::optional<std::uint64_t> related_id;
    std::string source;
    std::optional<std::string> file_path;
    std::optional<std::string> remote_address;
    std::uint32_t user_id = 0;
    std::uint32_t session_id = 0;
    std::uint64_t event_count = 0;
    std::uint8_t flags = 0;

    friend bool operator==(const AlertContext&, const AlertContext&) = default;
};

struct UsbDevice {
    std::string vendor_id;
    std::string product_id;
    std::optional<std::string> serial;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t connections = 0;
    std::uint8_t device_class = 0;
    bool allowed = false;

    friend bool operator==(const UsbDevice&, const UsbDevice&) = default;
};

TESSIK_RECORD_JSON(UsbDevice, vendor_id, product_id, serial, first_seen, connections, device_class, allowed)

// One change to a watched system file.
struct ConfigChange {
    std::string path;
    std::string kind;
    std::optional<std::string> old_value;
    std::optional<std::string> new_value;
    std::optional<std::string> user;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC

    friend bool operator==(const ConfigChange&, const ConfigChange&) = default;
};

struct EndpointAlert {
    std::string component;
    std::string title;
    std::string details;
    std::optional<ProcessInfo> process;
    std::optional<AlertContext> context;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    Severity severity = Severity::Info;

    friend bool operator==(const EndpointAlert&, const EndpointAlert&) = default;
};

}  // namespace tessik_endpoint::types
