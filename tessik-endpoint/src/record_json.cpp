// The JSON of the records the endpoint caches hold, for their cold tier: each record's members are
// listed once, in declaration order, and serve both directions. An absent optional is null.
#include <optional>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "tessik_endpoint/clipboard_monitor.hpp"
#include "tessik_endpoint/kernel_monitor.hpp"
#include "tessik_endpoint/privilege_monitor.hpp"
#include "tessik_endpoint/scheduled_task_monitor.hpp"
#include "tessik_endpoint/types.hpp"

namespace tessik_endpoint {
namespace {

using Json = nlohmann::ordered_json;

template <typename V>
Json value_of(const V& v) {
    return Json(v);
}
// Overload resolution prefers this form for optionals because it is the more specialized template;
// plain members take the one above.
template <typename V>
Json value_of(const std::optional<V>& v) {
    // An empty optional becomes null, while one holding an empty string becomes "", so the two
    // stay distinct when read back.
    return v ? Json(*v) : Json(nullptr);
}

template <typename V>
void read_into(const Json& j, V& out) {
    // Throws if the JSON value has the wrong type, for example a string where a number is
    // expected.
    j.get_to(out);
}
template <typename V>
void read_into(const Json& j, std::optional<V>& out) {
    out = j.is_null() ? std::nullopt : std::optional<V>(j.get<V>());
}

// Ties a JSON key to a pointer to member. Both T and M are deduced from the pointer, so each table
// entry keeps its member's exact type and picks the matching value_of and read_into overloads.
template <typename T, typename M>
constexpr std::pair<const char*, M T::*> field(const char* name, M T::*member) {
    return {name, member};
}

template <typename T, typename Fields>
void write(Json& j, const T& record, const Fields& fields) {
    // Starting from a fresh object drops whatever j held before, so no stale key can survive.
    j = Json::object();
    // The comma fold runs left to right and ordered_json keeps insertion order, so the keys come
    // out in table order.
    std::apply([&](const auto&... f) { ((j[f.first] = value_of(record.*(f.second))), ...); }, fields);
}

// A missing member throws, which the cache's reader turns into an error.
template <typename T, typename Fields>
void read(const Json& j, T& record, const Fields& fields) {
    // Uses at(), so even an optional member needs its key: null is accepted, a missing key is not.
    // Members are assigned one by one, so a throw midway leaves the earlier ones already
    // overwritten in the record.
    std::apply([&](const auto&... f) { (read_into(j.at(f.first), record.*(f.second)), ...); }, fields);
}

using types::ProcessInfo;
using types::UsbDevice;
// The tuple type is deduced from the entries. A table needs at least two of them: a lone pair
// would be unpacked into a tuple of name and pointer, which write and read cannot walk. The 16
// bytes of started become a JSON array of 16 numbers.
constexpr std::tuple kProcessInfo{
    field("name", &ProcessInfo::name),       field("path", &ProcessInfo::path),
    field("command_line", &ProcessInfo::command_line), field("user", &ProcessInfo::user),
    field("started", &ProcessInfo::started), field("cpu_percent", &ProcessInfo::cpu_percent),
    field("memory_mb", &ProcessInfo::memory_mb), field("pid", &ProcessInfo::pid),
    field("parent_pid", &ProcessInfo::parent_pid),
};
// A device without a serial is still written with the serial key, set to null, as read requires.
constexpr std::tuple kUsbDevice{
    field("vendor_id", &UsbDevice::vendor_id), field("product_id", &UsbDevice::product_id),
    field("serial", &UsbDevice::serial),       field("first_seen", &UsbDevice::first_seen),
    field("connections", &UsbDevice::connections), field("device_class", &UsbDevice::device_class),
    field("allowed", &UsbDevice::allowed),
};
using privilege_monitor::EscalationEvent;
constexpr std::tuple kEscalationEvent{
    field("user", &EscalationEvent::user),           field("method", &EscalationEvent::method),
    field("target", &EscalationEvent::target),       field("timestamp", &EscalationEvent::timestamp),
    field("pid", &EscalationEvent::pid),             field("uid", &EscalationEvent::uid),
};
using kernel_monitor::KernelModule;
// The key strings are the stored format: renaming one makes entries written under the old name
// fail to read.
constexpr std::tuple kKernelModule{
    field("name", &KernelModule::name),           field("path", &KernelModule::path),
    field("signer", &KernelModule::signer),       field("loaded_at", &KernelModule::loaded_at),
    field("size", &KernelModule::size),           field("references", &KernelModule::references),
    field("is_signed", &KernelModule::is_signed),
};
using scheduled_task_monitor::ScheduledTask;
// A member left out here would still compile, but would be dropped on writing and keep its default
// in a freshly read record, which could then differ from the original under operator==.
constexpr std::tuple kScheduledTask{
    field("name", &ScheduledTask::name),         field("command", &ScheduledTask::command),
    field("schedule", &ScheduledTask::schedule), field("user", &ScheduledTask::user),
    field("description", &ScheduledTask::description), field("created_at", &ScheduledTask::created_at),
    field("next_run", &ScheduledTask::next_run), field("runs", &ScheduledTask::runs),
    field("last_exit", &ScheduledTask::last_exit),
};
using clipboard_monitor::ClipboardEvent;
constexpr std::tuple kClipboardEvent{
    field("content_type", &ClipboardEvent::content_type), field("source_app", &ClipboardEvent::source_app),
    field("timestamp", &ClipboardEvent::timestamp),       field("length", &ClipboardEvent::length),
    field("content_hash", &ClipboardEvent::content_hash),
};

}  // namespace

// The JSON library finds these functions by argument-dependent lookup, so each pair must belong to
// its record's own namespace. The qualified names also require an earlier declaration there,
// without which the definition does not compile.
void types::to_json(Json& j, const ProcessInfo& v) { write(j, v, kProcessInfo); }
void types::from_json(const Json& j, ProcessInfo& v) { read(j, v, kProcessInfo); }
void types::to_json(Json& j, const UsbDevice& v) { write(j, v, kUsbDevice); }
void types::from_json(const Json& j, UsbDevice& v) { read(j, v, kUsbDevice); }
void privilege_monitor::to_json(Json& j, const EscalationEvent& v) { write(j, v, kEscalationEvent); }
void privilege_monitor::from_json(const Json& j, EscalationEvent& v) { read(j, v, kEscalationEvent); }
void kernel_monitor::to_json(Json& j, const KernelModule& v) { write(j, v, kKernelModule); }
void kernel_monitor::from_json(const Json& j, KernelModule& v) { read(j, v, kKernelModule); }
void scheduled_task_monitor::to_json(Json& j, const ScheduledTask& v) { write(j, v, kScheduledTask); }
void scheduled_task_monitor::from_json(const Json& j, ScheduledTask& v) { read(j, v, kScheduledTask); }
void clipboard_monitor::to_json(Json& j, const ClipboardEvent& v) { write(j, v, kClipboardEvent); }
// Both directions take the same table, so a key cannot be spelled one way in writing and another
// in reading.
void clipboard_monitor::from_json(const Json& j, ClipboardEvent& v) { read(j, v, kClipboardEvent); }

}  // namespace tessik_endpoint
