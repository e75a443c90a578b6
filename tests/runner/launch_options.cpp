#include <gtest/gtest.h>

#include "engine/LaunchOptions.h"

using engine::LaunchOptions;

namespace {

bool parse(std::vector<std::string> args, LaunchOptions& o, std::string& error) {
    args.insert(args.begin(), "trendora");
    return LaunchOptions::parse(args, o, error);
}

TEST(LaunchOptions, DefaultsAreAWindowAt480x320TimesTwoOnTheRealClock) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.windowPoints, engine::Size(480, 320));
    EXPECT_EQ(o.scale, 2);
    EXPECT_FALSE(o.virtualClock);
    EXPECT_FALSE(o.seed);
}

TEST(LaunchOptions, ReadsEveryFlag) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse(
        {"--headless", "--window", "1024x768@1", "--data-dir", "/tmp/d", "--assets", "a", "--lang", "fr",
         "--clock", "virtual:1767225600", "--seed", "-7", "--script", "-", "--log", "g.log", "--demo"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowPoints, engine::Size(1024, 768));
    EXPECT_EQ(o.scale, 1);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.lang, "fr");
    EXPECT_TRUE(o.virtualClock);
    EXPECT_EQ(o.epoch.value_or(0), 1767225600.0);
    EXPECT_EQ(o.seed.value_or(0), -7);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.logFile, "g.log");
    EXPECT_TRUE(o.demo);

    ASSERT_TRUE(parse({"--window", "960x640", "--clock", "virtual"}, o, error));
    EXPECT_EQ(o.scale, 2) << "the scale stays at its default when not given";
    EXPECT_TRUE(o.virtualClock);
    EXPECT_FALSE(o.epoch);
}

struct Bad {
    std::vector<std::string> args;
    const char* message;
};

TEST(LaunchOptions, RejectsUnknownAndMalformedFlags) {
    const Bad cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""}, {{"--window"}, "--window needs a value"},
        {{"--window", "480"}, "--window wants"},     {{"--window", "480x320@9"}, "--window wants"},
        {{"--window", "4x4"}, "--window wants"},     {{"--window", "480x320@"}, "--window wants"},
        {{"--clock", "fast"}, "--clock wants"},      {{"--clock", "virtual:soon"}, "--clock virtual:EPOCH"},
        {{"--seed", "x"}, "--seed wants"},           {{"--script"}, "--script needs a value"},
    };
    for (const auto& c : cases) {
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
