// The quiet terminal: which log lines count as problems, and the stderr filter's place between
// the lines and their readers (the file and the sinks still get every line).
#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

struct Line {
    const char* text;
    bool problem;
};

TEST(LogProblems, WarningsErrorsAndMissingThingsAreProblemsServiceChatterIsNot) {
    const Line cases[] = {
        {"#MISSING_RESOURCE: UI_Back.png", true},
        {"#DATA_MAN_DB: the save could not be written: disk I/O error", true},
        {"#ENGINE: cannot open the window: x", true},
        {"#WORLD: World.txt: numNPCFrames 2000000000 refused (at most 64)", true},
        {"#AUDIO: Couldn't open audio device", true},
        {"#LOCAL: values-en.xml is malformed", true},
        {"#DBG_IAP cpp 1 products have been added (com.trendora.world.coins_1000)", false},
        {"#RUNNER: headless 480x320 points at 2x, assets a, data d, language en, virtual clock", false},
        {"No path for Expansion - cannot list files", true},
        {"#APPDEL: applicationDidFinishLaunching", false},
    };
    for (const Line& c : cases) EXPECT_EQ(engine::logLineReportsProblem(c.text), c.problem) << c.text;
}

TEST(LogProblems, TheStderrFilterLeavesCapturesWhole) {
    engine::LogCapture capture;
    engine::setStderrFilter([](const std::string&) { return false; });
    engine::log("#TEST: a quiet line");
    engine::setStderrFilter(nullptr);
    EXPECT_TRUE(capture.contains("#TEST: a quiet line"));
}

}  // namespace
