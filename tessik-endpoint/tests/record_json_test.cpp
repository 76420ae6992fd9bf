// The cached records' JSON: members in declaration order, absent optionals as null, and a round
// trip through the cold tier's compression that gives back the record.
#include "tessik_endpoint/clipboard_monitor.hpp"
#include "tessik_endpoint/kernel_monitor.hpp"
#include "tessik_endpoint/privilege_monitor.hpp"
#include "tessik_endpoint/scheduled_task_monitor.hpp"
#include "tessik_endpoint/types.hpp"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include <tessik_core/compression.hpp>

namespace {

namespace ep = tessik_endpoint;
using Json = nlohmann::ordered_json;

// Needs T to have an equality operator. T is spelled out for the way back because it cannot be
// deduced from the packed bytes.
template <typename T>
void expect_round_trip(const T& record) {
    const auto packed = tessik_core::compression::serialize_and_compress(record);
    // Stops before an empty result is dereferenced. ASSERT returns from this helper only, so the
    // calling test goes on to its next record.
    ASSERT_TRUE(packed.has_value());
    const auto back = tessik_core::compression::decompress_and_deserialize<T>(*packed);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
}

// Leaves serial, connections and device_class unset on purpose, to show that they are still
// written, as null and zeros.
TEST(RecordJson, MembersInOrderAndOptionalsAsNull) {
    ep::types::UsbDevice device;
    device.vendor_id = "05ac";
    device.product_id = "12a8";
    device.first_seen = 7;
    device.allowed = true;
    // Compares the text, where order matters. The ordered_json type keeps insertion order, while
    // plain nlohmann::json would sort the keys.
    EXPECT_EQ(Json(device).dump(),
              R"({"vendor_id":"05ac","product_id":"12a8","serial":null,"first_seen":7,"connections":0,)"
              R"("device_class":0,"allowed":true})");
    expect_round_trip(device);
    // The second trip covers the optional with a value, after the first covered it empty.
    device.serial = "C02X";
    expect_round_trip(device);
}

TEST(RecordJson, EveryCachedRecordRoundTrips) {
    // Values are matched to members by position, so reordering a record's members means reordering
    // these lists. The fractions 1.5 and 12.25 are exact in binary.
    ep::types::ProcessInfo process{"sshd", "/usr/sbin/sshd", "sshd -D", "root", {}, 1.5, 12.25f, 42, 1};
    // A non-zero element far into the array makes a lost tail show up as a difference.
    process.started[15] = 9;
    expect_round_trip(process);
    expect_round_trip(ep::privilege_monitor::EscalationEvent{"bob", "sudo", "root", -1, 7, 0});
    expect_round_trip(ep::kernel_monitor::KernelModule{"vboxdrv", "/lib/modules/vboxdrv.ko", "Oracle", 3, 1 << 20, 2, true});
    expect_round_trip(ep::scheduled_task_monitor::ScheduledTask{"backup", "tar", "@daily", "root", "nightly", 1, 2, 3, 0});
    // The same task without its optional text, which must come back absent and not as an empty
    // string.
    expect_round_trip(ep::scheduled_task_monitor::ScheduledTask{"backup", "tar", "@daily", "root", std::nullopt, 1, 2, 3, 0});
    expect_round_trip(ep::clipboard_monitor::ClipboardEvent{"text/plain", "Terminal", 10, 5, 99});
}

// Packing this object succeeds, as it is valid JSON; reading it as a KernelModule must give an
// empty result and not a record padded with defaults.
TEST(RecordJson, MissingMemberIsAnError) {
    const auto packed = tessik_core::compression::serialize_and_compress(Json{{"name", "x"}});
    ASSERT_TRUE(packed.has_value());
    EXPECT_FALSE(tessik_core::compression::decompress_and_deserialize<ep::kernel_monitor::KernelModule>(*packed).has_value());
}

}  // namespace
