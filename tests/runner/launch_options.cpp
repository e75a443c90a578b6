/*
 * Checks how command-line words become the fields of a LaunchOptions, and what is reported when
 * they cannot. Most calls go through a small helper that puts a program name in front of the words
 * and then passes the whole list to the parser. The last test also calls the parser directly, to
 * hand it a list of additional flags, and passes the same list to the usage text.
 */
#include <gtest/gtest.h>

#include "engine/LaunchOptions.h"

using engine::LaunchOptions;

namespace {

// Takes the words by value, since it inserts a first element and the caller's list must stay as it
// was.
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
    // The values -7 and - begin with a dash, yet each must be taken as the value of the flag
    // before it and not as a flag.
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

    EXPECT_FALSE(o.verbose);
    ASSERT_TRUE(parse({"--verbose", "--log", "-"}, o, error)) << error;
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.logFile, "-");

    // The first parse left scale 1 and an epoch in o. Finding 2 and no epoch now shows that
    // parsing into a used object puts the fields it gets no value for back to their defaults.
    ASSERT_TRUE(parse({"--window", "960x640", "--clock", "virtual"}, o, error));
    EXPECT_EQ(o.scale, 2) << "the scale stays at its default when not given";
    EXPECT_TRUE(o.virtualClock);
    EXPECT_FALSE(o.epoch);
}

// The message is only a fragment: the test searches for it in the error, so the wording around it
// may change.
struct Bad {
    std::vector<std::string> args;
    const char* message;
};

TEST(LaunchOptions, RejectsUnknownAndMalformedFlags) {
    // A size in the right form can still be refused: 4x4 and a scale of 9 fail with the same
    // message as a missing height or an empty scale.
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

// A program's own flags (the desktop host's --store, say) parse next to the engine's: the value
// is checked against the list, an unlisted flag is still unknown, and the usage names them.
TEST(LaunchOptions, TakesTheProgramsOwnFlags) {
    const std::vector<engine::ExtraLaunchOption> extras = {
        {"--store", "ANSWER", {"purchased", "failed", "cancelled"}, "the simulated store"},
        {"--tag", "TEXT", {}, "any text"},
    };
    auto parseWith = [&](std::vector<std::string> args, LaunchOptions& o, std::string& error) {
        args.insert(args.begin(), "game");
        return LaunchOptions::parse(args, o, error, extras);
    };
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parseWith({"--store", "failed", "--tag", "x y", "--headless"}, o, error)) << error;
    EXPECT_EQ(o.extra("--store"), "failed");
    EXPECT_EQ(o.extra("--tag"), "x y");
    // Asking for a flag that was not given answers an empty string and is no error.
    EXPECT_EQ(o.extra("--other"), "");
    EXPECT_TRUE(o.headless);

    EXPECT_FALSE(parseWith({"--store", "sold"}, o, error));
    EXPECT_EQ(error, "--store wants purchased, failed or cancelled, not \"sold\"");
    EXPECT_FALSE(parseWith({"--store"}, o, error));
    EXPECT_EQ(error, "--store needs a value");
    EXPECT_FALSE(parse({"--store", "failed"}, o, error)) << "not a flag of the engine's own";

    std::string usage = LaunchOptions::usage("game", extras);
    // The padding and the line break are part of the text searched for, so changing the column
    // width of the usage breaks this check.
    EXPECT_NE(usage.find("  --store ANSWER           the simulated store\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("$XDG_DATA_HOME/game)"), std::string::npos) << usage;
}

}  // namespace
