// xdg-open starts the user's browser: with Kelvarn's stop signals blocked, as they are in every
// Kelvarn thread, the program it starts still takes SIGINT and SIGTERM.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/open_facility.hpp"
#include "common/stop_signals.hpp"

namespace {

TEST(OpenFacility, TheProgramItStartsTakesTheStopSignals) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvarn-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto out = dir / "signals";
    {
        std::ofstream stub(dir / "xdg-open");
        stub << "#!/bin/bash\ngrep -E '^Sig(Blk|Ign):' /proc/self/status > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = dir.string() + ":" + std::getenv("PATH");
    ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);

    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    app_lib::stop_signals::block();
    const auto started = app_lib::open_facility::start_open("https://example.invalid/");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(app_lib::open_facility::wait_open(*started));

    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // Neither SIGINT (bit 1) nor SIGTERM (bit 14) is blocked or ignored.
    for (std::string line; std::getline(text, line);) {
        const auto mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
        EXPECT_EQ(mask & ((1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1))), 0u) << line;
    }
    EXPECT_NE(text.str().find("SigBlk"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
