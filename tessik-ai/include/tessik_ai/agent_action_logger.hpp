/*
 * Actions enter as individual records, and the module's stream hands them in batches to a fold
 * that updates one statistics record in place through a reference. The history combines two such
 * records with a separate merge that leaves both inputs untouched and returns a new one. Action
 * types are an enumeration paired with a compile-time name table, from which both the type count
 * and the name lookup derive. Beside these aggregates the module keeps raw recent actions and
 * string-keyed maps behind locks, along with its own adjustable thresholds.
 */
#pragma once
// Classifies what AI agents do into action types and aggregates it: a stream of actions folded into
// action statistics, a history of those statistics that merges two into one, the recent actions of
// the last two hours and per-session statistics.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_action_logger {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

// Values run without gaps from 0 for FileRead to 54 for MemoryRead. A new type needs a row at the
// same position in kActionTypes, since the name lookup and the count come from that table and not
// from the enumeration.
enum class AgentActionType : std::uint8_t {
    FileRead, FileWrite, FileDelete, FileMove, FileRename, FilePermissionChange, FileCreate, DirectoryCreate,
    DirectoryList, CommandExec, ShellSpawn, ProcessSpawn, ProcessKill, ScriptExecute, SudoExec, CronModify,
    HttpRequest, HttpsRequest, WebSocketConnect, NetworkConnect, DnsLookup, SshConnect, FtpTransfer, ApiCall,
    DatabaseQuery, DatabaseWrite, GraphqlQuery, AppInteraction, BrowserNavigate, BrowserFormFill, BrowserDownload,
    ClipboardRead, ClipboardWrite, ScreenCapture, ScreenOcr, MessageSend, EmailSend, EmailRead, SlackPost,
    DiscordPost, GitCommit, GitPush, GitCheckout, GitClone, CodeModify, RegistryModify, EnvironmentRead,
    EnvironmentWrite, PermissionChange, PackageInstall, CertificateAccess, LlmApiCall, ToolUse, MemoryWrite,
    MemoryRead,
};
// Every value with its name, in the enumeration's order.
inline constexpr auto kActionTypes = kit::enum_table<AgentActionType>({
    {AgentActionType::FileRead, "FileRead"}, {AgentActionType::FileWrite, "FileWrite"},
    {AgentActionType::FileDelete, "FileDelete"}, {AgentActionType::FileMove, "FileMove"},
    {AgentActionType::FileRename, "FileRename"}, {AgentActionType::FilePermissionChange, "FilePermissionChange"},
    {AgentActionType::FileCreate, "FileCreate"}, {AgentActionType::DirectoryCreate, "DirectoryCreate"},
    {AgentActionType::DirectoryList, "DirectoryList"}, {AgentActionType::CommandExec, "CommandExec"},
    {AgentActionType::ShellSpawn, "ShellSpawn"}, {AgentActionType::ProcessSpawn, "ProcessSpawn"},
    {AgentActionType::ProcessKill, "ProcessKill"}, {AgentActionType::ScriptExecute, "ScriptExecute"},
    {AgentActionType::SudoExec, "SudoExec"}, {AgentActionType::CronModify, "CronModify"},
    {AgentActionType::HttpRequest, "HttpRequest"}, {AgentActionType::HttpsRequest, "HttpsRequest"},
    {AgentActionType::WebSocketConnect, "WebSocketConnect"}, {AgentActionType::NetworkConnect, "NetworkConnect"},
    {AgentActionType::DnsLookup, "DnsLookup"}, {AgentActionType::SshConnect, "SshConnect"},
    {AgentActionType::FtpTransfer, "FtpTransfer"}, {AgentActionType::ApiCall, "ApiCall"},
    {AgentActionType::DatabaseQuery, "DatabaseQuery"}, {AgentActionType::DatabaseWrite, "DatabaseWrite"},
    {AgentActionType::GraphqlQuery, "GraphqlQuery"}, {AgentActionType::AppInteraction, "AppInteraction"},
    {AgentActionType::BrowserNavigate, "BrowserNavigate"}, {AgentActionType::BrowserFormFill, "BrowserFormFill"},
    {AgentActionType::BrowserDownload, "BrowserDownload"}, {AgentActionType::ClipboardRead, "ClipboardRead"},
    {AgentActionType::ClipboardWrite, "ClipboardWrite"}, {AgentActionType::ScreenCapture, "ScreenCapture"},
    {AgentActionType::ScreenOcr, "ScreenOcr"}, {AgentActionType::MessageSend, "MessageSend"},
    {AgentActionType::EmailSend, "EmailSend"}, {AgentActionType::EmailRead, "EmailRead"},
    {AgentActionType::SlackPost, "SlackPost"}, {AgentActionType::DiscordPost, "DiscordPost"},
    {AgentActionType::GitCommit, "GitCommit"}, {AgentActionType::GitPush, "GitPush"},
    {AgentActionType::GitCheckout, "GitCheckout"}, {AgentActionType::GitClone, "GitClone"},
    {AgentActionType::CodeModify, "CodeModify"}, {AgentActionType::RegistryModify, "RegistryModify"},
    {AgentActionType::EnvironmentRead, "EnvironmentRead"}, {AgentActionType::EnvironmentWrite, "EnvironmentWrite"},
    {AgentActionType::PermissionChange, "PermissionChange"}, {AgentActionType::PackageInstall, "PackageInstall"},
    {AgentActionType::CertificateAccess, "CertificateAccess"}, {AgentActionType::LlmApiCall, "LlmApiCall"},
    {AgentActionType::ToolUse, "ToolUse"}, {AgentActionType::MemoryWrite, "MemoryWrite"},
    {AgentActionType::MemoryRead, "MemoryRead"},
});
inline constexpr std::size_t kActionTypeCount = kActionTypes.size();

// The type's own name; empty for a byte outside the enumeration.
constexpr std::string_view action_type_name(AgentActionType type) { return kActionTypes.name(type); }

// Scores at or above these are counted apart.
inline constexpr double kHighScore = 0.7;
// A score of 0.95 meets both thresholds, so code that sorts scores into exclusive bands must test
// this one first.
inline constexpr double kCriticalScore = 0.9;

struct AgentAction {
    std::uint64_t id = 0;
    std::uint64_t sequence = 0;
    std::string session;
    std::string agent;
    std::string target;
    std::string resource;
    std::optional<std::string> detail;
    kit::Map<std::string, std::string> attributes;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch; 0 when unknown
    // Left at 0.0, the score is still numeric and lowers the mean: one action at 0.9 and one never
    // scored average 0.45. NaN marks an action as having no score.
    double score = 0.0;
    std::uint64_t bytes_in = 0;
    std::uint64_t bytes_out = 0;
    bool succeeded = true;
    // There is no value for an unknown type, so an action whose type is never set passes as a
    // FileRead.
    AgentActionType type = AgentActionType::FileRead;
};

// Built up by fold_actions and combined by merge_action_stats, so a new field has to be handled in
// both or its figures are lost along one of the two paths.
struct ActionStats {
    kit::Map<std::string, std::uint64_t> per_type;
    // Sets rather than counts, because distinct counts cannot be added: records with agents {a, b}
    // and {b, c} hold three agents together, not four.
    kit::Set<std::string> agents;
    kit::Set<std::string> sessions;
    kit::Set<std::string> resources;
    std::uint64_t actions = 0;
    double max_score = 0.0;
    double mean_score = 0.0;  // over the actions with a numeric score
    std::uint64_t high_scores = 0;
    std::uint64_t critical_scores = 0;
    std::uint64_t failed = 0;
    std::uint64_t bytes_out = 0;
    std::uint64_t bytes_in = 0;
    // Rates of two records do not add up: 60 actions over one minute and 60 over the next are each
    // 1 per second, and so are all 120 over both minutes.
    double rate = 0.0;  // actions per second over [earliest, latest]
    // Serves as the weight when means are combined: 0.5 over 4 actions and 0.8 over 2 give 0.6,
    // where a plain average would give 0.65.
    std::uint64_t scored = 0;  // actions whose score entered the mean (a NaN score does not)
    std::array<std::uint64_t, 3> tallies{};
    // Because 0 stands for no time, a plain minimum would stay stuck at 0; it must be skipped when
    // looking for the earliest.
    std::int64_t earliest = 0;  // 0: none yet
    std::int64_t latest = 0;

    // Doubles are compared exactly, so a NaN in any of them makes a record unequal even to itself.
    friend bool operator==(const ActionStats&, const ActionStats&) = default;
};

// Adds a batch of actions to the statistics.
void fold_actions(ActionStats& stats, std::span<const AgentAction> batch);
// The statistics of both records together.
ActionStats merge_action_stats(const ActionStats& first, const ActionStats& second);

struct SessionStats {
    std::string session;
    std::string agent;
    kit::Map<std::string, std::uint64_t> per_type;
    std::array<std::uint64_t, 14> figures{};
};

// Nothing in the type ties the total to the points, so code that changes one has to keep the other
// in step.
struct ActionTimeline {
    std::vector<agent_holders::TimedCount> points;
    std::uint64_t total = 0;
};

// Passing itself to the base lets kit::Module read the static constants below without virtual
// calls.
struct AgentActionLogger : kit::Module<AgentActionLogger, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_action_logger", 8_MiB}});
    static constexpr bool no_cache = true;

    // Starts from an empty record, so both time bounds begin as unset.
    kit::Stream<AgentAction, ActionStats> actions{100, fold_actions, ActionStats{}};
    kit::History<ActionStats> stats_history{8, 30, merge_action_stats};
    kit::Pruned<AgentAction, std::uint64_t> recent_actions{20'000, 7'200s};
    kit::Locked<kit::Map<std::string, ActionTimeline>> timelines;
    kit::Locked<kit::Map<std::string, std::vector<std::uint64_t>>> action_ids;
    kit::Locked<kit::Map<std::string, SessionStats>> sessions;
    kit::Counters<6> counters{};
    // Adjustable per instance, but fold_actions receives only the statistics and the batch, so a
    // change here does not reach it through its arguments.
    double high_score = kHighScore;
    double critical_score = kCriticalScore;
    double window_secs = 300.0;
    std::uint64_t burst_limit = 120;
};

}  // namespace tessik_ai::agent_action_logger
