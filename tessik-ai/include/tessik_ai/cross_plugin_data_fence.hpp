#pragma once
// Keeps data from leaking between plugins: what each tool may touch, how each plugin's data is
// classified, the flows seen between them and the rules that allow or deny a flow.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/ring_queue.hpp>

#include "tessik_ai/guard_holders.hpp"
#include "tessik_ai/tracked_record.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::cross_plugin_data_fence {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class DataClassification : std::uint8_t { Public, Internal, Confidential, Personal, Credential, Secret };

struct ToolContext {
    std::string plugin;
    std::string tool;
    std::string owner;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    std::int64_t registered_at = 0;
};

struct DataFlowEvent {
    std::string source_plugin;
    std::string target_plugin;
    std::string tool;
    std::string data_key;
    std::string channel;
    std::int64_t timestamp = 0;
    DataClassification classification = DataClassification::Public;
    bool blocked = false;
};

// A flow from one plugin to another, allowed or denied.
struct FlowRule {
    std::string source_plugin;
    std::string target_plugin;
    bool allow = false;
};

struct CrossPluginDataFence : kit::Module<CrossPluginDataFence, types::AiAlert> {
    static constexpr auto components = kit::components({{"cross_plugin_data_fence", 4_MiB}});
    static constexpr std::string_view cache_name = "data_fence_cache";

    guard_holders::TextCache cache{30'000};
    kit::ChangeLog<> diffs;
    guard_holders::TrackedItems pruned;
    guard_holders::ScoreHistory history;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, ToolContext>> tools;
    // plugin -> data key -> the classes that data carries
    kit::Locked<kit::Map<std::string, kit::Map<std::string, kit::Set<DataClassification>>>> classifications;
    kit::Locked<tessik_core::RingQueue<DataFlowEvent>> flows{10'000};
    kit::Locked<std::vector<FlowRule>> rules;
    kit::Counters<5> counters{};
    bool strict = false;  // beside `enabled`, which is the first of the two flags
};

}  // namespace tessik_ai::cross_plugin_data_fence
