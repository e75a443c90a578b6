/*
 * Checks the script driver by itself, with three small commands in place of the standard ones.
 * Loading a script splits it into commands and refuses unknown names; running or stepping then
 * calls the handlers, which return an empty string for success or a message that fails the script.
 * The recorded commands are shared between handler and tests, so their number shows how far a
 * script got. The closing tests cover number parsing, the conversion of seconds to frames, and the
 * frame hook.
 */
#include <gtest/gtest.h>

#include "engine/ScriptDriver.h"

using engine::ScriptCommand;
using engine::ScriptDriver;

namespace {

// A driver with a recording command and a failing one.
class ScriptDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver.addCommand("say", [this](const ScriptCommand& c) {
            seen.push_back(c);
            return std::string();
        });
        driver.addCommand(
            "fail", [](const ScriptCommand&) { return std::string("it broke"); }, "fail");
        // Stops the driver from inside a running handler; the empty result keeps this from
        // counting as a failure.
        driver.addCommand("quit", [this](const ScriptCommand&) {
            driver.stop();
            return std::string();
        });
    }
    ScriptDriver driver;
    std::vector<ScriptCommand> seen;
};

TEST_F(ScriptDriverTest, ParsesWordsRestAndLineNumbersSkippingComments) {
    std::string error;
    ASSERT_TRUE(
        driver.loadString("# a comment\n\n  say hello   big  world  \r\n   # indented comment\nsay\n", error))
        << error;
    EXPECT_EQ(driver.run(), ScriptDriver::Status::Finished);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].line, 3);
    EXPECT_EQ(seen[0].name, "say");
    EXPECT_EQ(seen[0].args, (std::vector<std::string>{"hello", "big", "world"}));
    // The rest loses its outer blanks but keeps the inner ones, which splitting into args would
    // lose.
    EXPECT_EQ(seen[0].rest, "hello   big  world");
    EXPECT_EQ(seen[0].text, "  say hello   big  world  ") << "the CR of a CRLF file is dropped";
    EXPECT_EQ(seen[1].line, 5);
    EXPECT_TRUE(seen[1].args.empty());
}

TEST_F(ScriptDriverTest, UnknownCommandFailsAtLoadNamingTheLine) {
    std::string error;
    // The bad name is on the second line, yet the valid first command is not kept either: a
    // refused script leaves nothing to run.
    EXPECT_FALSE(driver.loadString("say a\nsya b\n", error));
    EXPECT_EQ(error, "script:2: sya b: unknown command \"sya\"");
    EXPECT_TRUE(driver.commands().empty());
}

TEST_F(ScriptDriverTest, FirstFailureStopsTheScriptWithLineAndText) {
    std::string error;
    ASSERT_TRUE(driver.loadString("say 1\nfail now\nsay 2\n", error));
    EXPECT_EQ(driver.run(), ScriptDriver::Status::Failed);
    EXPECT_EQ(driver.error(), "script:2: fail now: it broke");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(driver.step(), ScriptDriver::Status::Failed) << "a failed script stays failed";
}

TEST_F(ScriptDriverTest, QuitEndsEarlyWithoutFailure) {
    std::string error;
    ASSERT_TRUE(driver.loadString("say 1\nquit\nsay 2\n", error));
    EXPECT_EQ(driver.run(), ScriptDriver::Status::Quit);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScriptDriverTest, CommandsCanBeAddedAndReplacedLater) {
    int dumps = 0;
    driver.addCommand("dump-state", [&](const ScriptCommand&) {
        ++dumps;
        return std::string();
    });
    // The name is already taken by the fixture's handler; the later registration wins, and its
    // non-empty result fails the script.
    driver.addCommand("say", [](const ScriptCommand&) { return std::string("replaced"); });
    std::string error;
    ASSERT_TRUE(driver.loadString("dump-state x.json\nsay\n", error));
    EXPECT_EQ(driver.run(), ScriptDriver::Status::Failed);
    EXPECT_EQ(dumps, 1);
    EXPECT_NE(driver.error().find("replaced"), std::string::npos);
}

TEST_F(ScriptDriverTest, EmptyScriptFinishesAtOnce) {
    std::string error;
    ASSERT_TRUE(driver.loadString("# nothing\n", error));
    EXPECT_EQ(driver.step(), ScriptDriver::Status::Finished);
}

TEST(ScriptDriverHelpers, NumbersAndFrames) {
    double v = 0;
    EXPECT_TRUE(ScriptDriver::parseNumber("-12.5", v));
    EXPECT_EQ(v, -12.5);
    // Stricter than strtod, which accepts nan, inf and leading blanks. The whole word must be a
    // finite number, so 1e999, too large for a double, is refused as well.
    for (const char* bad : {"", "1x", "nan", "inf", "1e999", " 3"})
        EXPECT_FALSE(ScriptDriver::parseNumber(bad, v)) << bad;
    EXPECT_EQ(ScriptDriver::framesFor(1.0), 60);
    EXPECT_EQ(ScriptDriver::framesFor(0.5), 30);
    // 0.01 s is 0.6 of a frame and rounds up to 1, while 0.005 s is 0.3 and rounds down to none.
    // Negative times also give 0.
    EXPECT_EQ(ScriptDriver::framesFor(0.01), 1) << "rounded to the nearest frame";
    EXPECT_EQ(ScriptDriver::framesFor(0.005), 0);
    EXPECT_EQ(ScriptDriver::framesFor(-1), 0);
}

TEST(ScriptDriverHelpers, RunFramesCallsTheHook) {
    ScriptDriver d;
    int frames = 0;
    d.runFrames(3);  // no hook: nothing happens
    d.setFrameHook([&] { ++frames; });
    d.runFrames(3);
    EXPECT_EQ(frames, 3);
}

}  // namespace
