// The bot detector keeps its argument as given.
#include "tessik_web/bot_detector.hpp"

#include <gtest/gtest.h>

namespace {

namespace web = tessik_web;

TEST(WebModules, BotDetectorKeepsItsArgument) {
    EXPECT_EQ(web::bot_detector::BotDetector(100).requests_per_minute, 100u);
    EXPECT_EQ(web::bot_detector::BotDetector(0).requests_per_minute, 0u);
    EXPECT_EQ(web::bot_detector::BotDetector(UINT64_MAX).requests_per_minute, UINT64_MAX);
}

}  // namespace
