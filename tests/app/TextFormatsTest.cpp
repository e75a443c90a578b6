// The money and countdown texts and the localised strings.
#include <climits>

#include "AppTestSupport.h"

// The sign must not count as a digit, or -999999 would gain a comma right after the minus. INT_MIN
// is included because its magnitude does not fit in an int, so simply negating it would overflow.
TEST(TextTest, MoneyGetsAThousandsSeparator) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-5, "-5"},
        {-1000, "-1,000"},
        {-999999, "-999,999"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormats::withThousandsCommas(c.n), c.text) << c.n;
}

// Minutes are not carried into hours, so 3725 seconds reads 62:05, and a time already past reads
// 00:00.
TEST_F(AppTest, CountdownTextIsMinutesAndSecondsLeft) {
    const long now = clock->nowSeconds();
    struct Case {
        long left;
        const char* text;
    } cases[] = {
        {65, "01:05"}, {3725, "62:05"}, {7200, "120:00"}, {59, "00:59"},  {1, "00:01"},
        {0, "00:00"},  {-1, "00:00"},   {-3600, "00:00"}, {600, "10:00"}, {360000, "6000:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameApp::getTimeTextString(now + c.left), c.text) << c.left;
    EXPECT_EQ(GameApp::getTimeTextString(INT_MAX), std::to_string((INT_MAX - now) / 60) + ":" +
                                                       (((INT_MAX - now) % 60) < 10 ? "0" : "") +
                                                       std::to_string((INT_MAX - now) % 60));
    // For a positive clock, subtracting the current time from LONG_MIN would overflow, so the past
    // has to be recognised without relying on that difference.
    EXPECT_EQ(GameApp::getTimeTextString(LONG_MIN), "00:00");
}

TEST_F(AppTest, LocalisedTextsAndCityNames) {
    startApp(false);
    std::string a = app->getLocalisedString("Paris");
    // A missing key yields this marker text, so differing from it shows that the key was found.
    EXPECT_NE(a, "NO STRING!");
    EXPECT_EQ(app->getDisplayCityName("Paris"), a);
    EXPECT_STREQ(app->getLocalisedString("No_Such_Key_Anywhere"), "NO STRING!");
}
