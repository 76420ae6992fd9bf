#include "lib/run.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <expected>
#include <string>

#include <fmt/format.h>

#include "auth/user_store.hpp"
#include "common/log.hpp"
#include "lib/build_settings.hpp"
#include "lib/context.hpp"
#include "lib/dispatcher.hpp"
#include "lib/setup.hpp"
#include "shell/log_facility.hpp"
#include "shell/shell_open.hpp"
#include "tessik/backend.hpp"

namespace app_lib {

void fatal(std::string_view message, int status) {
    // Start-up warnings held for a log that never started (its folder could not be made, say) would
    // go with the process: they go to standard error first.
    log::release_held([](log::Level level, std::string_view target, std::string_view text) {
        std::fputs(shell::format_log_line(std::time(nullptr), level, target, text).c_str(), stderr);
    });
    std::fflush(stdout);
    // Its text can hold a path or a display name from outside: one line, as the log's records are.
    std::fputs(fmt::format("{}\n", log::escape_controls(message)).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(status);
}

namespace {
constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

struct ContextJob {
    const ContextBuilder* build;
    std::expected<shell::AppContext, std::string> result = std::unexpected(std::string("not run"));
};

void* build_context(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    // An exception must not leave the thread: it would end the process without the fatal message.
    try {
        job->result = (*job->build)();
    } catch (const std::exception& e) {
        job->result = std::unexpected(std::string(e.what()));
    } catch (...) {
        job->result = std::unexpected(std::string("unknown exception"));
    }
    return nullptr;
}
}  // namespace

shell::AppContext context_on_large_stack(const ContextBuilder& build) {
    ContextJob job{&build};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kContextStackSize);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, build_context, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(rc)));
    pthread_join(thread, nullptr);
    if (!job.result) fatal(fmt::format("the generated application context failed during its creation: {}", job.result.error()));
    return std::move(*job.result);
}

std::shared_ptr<shell::App> start_up(std::FILE* log_console) {
    // Warnings of the steps before the log facility runs are held for it; other records are dropped.
    log::hold_until_installed();
    // 1. The engine backend (its count line is logged before the facility exists, so it is dropped).
    std::shared_ptr<const tessik::TessikBackend> backend = tessik::TessikBackend::create();
    // 2. The account store reads the account and session files and loads (and writes back) the
    //    settings; a file it cannot use is said in a held warning.
    auto store = std::make_shared<auth::UserStore>(build::account_server_url());

    shell::Builder builder;                                           // 3
    builder.plugin(shell::log_plugin(log::Level::Info, log_console));  // 4
    builder.plugin(shell::shell_open_plugin());                       // 5
    builder.manage(backend).manage(store);                            // 6
    builder.invoke_handler(dispatch).setup(setup);                    // 7
    return builder.build(context_on_large_stack(                     // 8
        [] { return generate_context(shell::AssetTable(embedded_asset_rows())); }));
}

void finish(const shell::RunResult& result) {
    if (!result) fatal(result.error());
    // Task threads may still be running: leave without tearing anything down.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(*result);
}

}  // namespace app_lib
