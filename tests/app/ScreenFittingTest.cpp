// Screen fitting and the design-space conversions.
#include <cstdio>

#include "AppTestSupport.h"

namespace {
// Gives the scale and excess in the same form as the tail of the launch log line, so both tests
// can compare plain text. %f prints six decimals, which is why the expected values carry
// single-precision digits such as 29.333334.
std::string fittingText(const ScreenFitting& f) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%f excess(%f, %f)", static_cast<double>(f.imageScale),
                  static_cast<double>(f.excess.width), static_cast<double>(f.excess.height));
    return buf;
}
}  // namespace

// The figures fit a 480x320 design with the larger of the two side ratios, so the window is
// covered and the excess is half the overhang. For 800x480 that is 800/480 = 1.666667, and (320 *
// 1.666667 - 480) / 2 = 26.67. On the large layout only the scale is halved: 1024x768 gives
// 768/320 = 2.4, logged as 1.2, while its excess of 64 is (480 * 2.4 - 1024) / 2.
TEST(FittingTest, DesignSpaceFittingPerWindow) {
    struct Case {
        double w, h;
        const char* logged;
    } cases[] = {
        {480, 320, "1.000000 excess(0.000000, 0.000000)"},
        {568, 320, "1.183333 excess(0.000000, 29.333334)"},
        {800, 480, "1.666667 excess(0.000000, 26.666666)"},
        {1024, 768, "1.200000 excess(64.000000, 0.000000)"},  // 2.4 halved on the large layout
        {960, 640, "1.000000 excess(0.000000, 0.000000)"},    // exactly 1.5: no scaling
        {1024, 600, "1.066667 excess(0.000000, 41.333332)"},  // wide and large
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(fittingText(ScreenFitting::compute(c.w, c.h)), c.logged);
    }
}

TEST_F(AppTest, LaunchLogsTheFittingOfItsWindow) {
    struct Case {
        float w, h;
        const char* line;
    } cases[] = {
        {480, 320, "#APPDEL: Scale image: 1.000000 excess(0.000000, 0.000000)"},
        {800, 480, "#APPDEL: Scale image: 1.666667 excess(0.000000, 26.666666)"},
        {1024, 768, "#APPDEL: Scale image: 1.200000 excess(64.000000, 0.000000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The app goes before the director is reset, and the window is set before the launch that
        // measures it. Clearing the log keeps a line from an earlier window from satisfying this
        // case.
        app.reset();
        engine::Director::getInstance().reset();
        setWindow(c.w, c.h);
        log.clear();
        startApp();
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(log.contains("No path for Expansion - cannot list files"));
        EXPECT_FLOAT_EQ(app->imageScale, GameApp::computeFitting(c.w, c.h).imageScale);
    }
    // These checks read what the last case, 1024x768, left behind, so the order of the table
    // matters.
    EXPECT_TRUE(log.contains("#APPDEL: aspectRatio = 1.333333, winSize = (1024.000000, 768.000000)"));
    // The large layout runs without high resolution; the window keeps its points.
    EXPECT_TRUE(log.contains("#APPDEL: Content Scale factor 1.00"));
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), engine::Size(1024, 768));
}

TEST_F(AppTest, SmallerWindowsRunInHighResolutionAtTheSameSizeInPoints) {
    setWindow(800, 480);
    startApp();
    EXPECT_TRUE(log.contains("#APPDEL: Content Scale factor 2.00"));
    EXPECT_EQ(engine::Director::getInstance().getWinSize(), engine::Size(800, 480));
    EXPECT_EQ(engine::Director::getInstance().getWinSizeInPixels(), engine::Size(1600, 960));
}

TEST_F(AppTest, ConversionsDoubleOnTheLargeLayoutOnly) {
    setWindow(1024, 768);
    EXPECT_TRUE(GameApp::isLargeWindow());
    // With the flag set, the doubled point is also shifted by (32, 64): 10 * 2 + 32 = 52 and 20 *
    // 2 + 64 = 104. The reverse conversion must subtract the shift before halving.
    EXPECT_EQ(GameApp::convertToiPadPoint({10, 20}, true), engine::Vec2(52, 104));
    EXPECT_EQ(GameApp::convertToiPadPoint({10, 20}, false), engine::Vec2(20, 40));
    EXPECT_EQ(GameApp::convertFromiPadPoint({52, 104}, true), engine::Vec2(10, 20));
    EXPECT_EQ(GameApp::convertToiPadSize({3, 4}), engine::Size(6, 8));
    EXPECT_FLOAT_EQ(GameApp::convertToiPadFloat(20), 40);
    // A portrait window counts as large too.
    setWindow(768, 1024);
    EXPECT_TRUE(GameApp::isLargeWindow());
    setWindow(480, 320);
    EXPECT_FALSE(GameApp::isLargeWindow());
    EXPECT_EQ(GameApp::convertToiPadPoint({10, 20}, true), engine::Vec2(10, 20));
    EXPECT_EQ(GameApp::convertFromiPadPoint({52, 104}, true), engine::Vec2(52, 104));
    EXPECT_FLOAT_EQ(GameApp::convertToiPadFloat(20), 20);
}
