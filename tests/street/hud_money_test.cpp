// The street's money display: the count in steps of 5 after a wait, the delta label, the count
// down, an instant update cancelling a count, the low-money colour and pulse, the smaller font
// for long amounts, and the work display's text.
#include <vector>

#include "StreetFixture.h"

using namespace streettest;

namespace {

// The amount's colour from 50 upward. Below that it is kRed.
constexpr engine::Color3B kPink{219, 82, 169};
constexpr engine::Color3B kRed{233, 39, 39};

}  // namespace

// Drives the money display through updateMoneyHUD on the virtual clock. Passing false starts a
// delayed count towards the player's money, while passing true shows the amount at once. The tests
// set the player's money directly, so nothing changes on screen until that call.
class HudMoneyTest : public StreetTest {
  protected:
    // Runs frame by frame for `seconds`, recording every change of the displayed amount and the
    // delta label's text at that moment, and the time of the first change.
    void watchCount(double seconds, std::vector<int>& steps, std::vector<std::string>& deltas,
                    double& first) {
        // Steps are found by comparing the shown amount from one frame to the next, so two steps
        // within a single frame would be recorded as one. With no change at all, first stays -1
        // and fails the caller's lower bound.
        int shown = street->getDisplayedMoney();
        first = -1;
        int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            runFor(1.0 / 60.0);
            int now = street->getDisplayedMoney();
            if (now == shown) continue;
            if (first < 0) first = i / 60.0;
            steps.push_back(now - shown);
            deltas.push_back(street->getMoneyDeltaLabel()->getString());
            EXPECT_TRUE(street->getMoneyDeltaLabel()->isVisible());
            EXPECT_EQ(street->getMoneyLabel()->getString(), GameApp::addCommaToNumberString(now));
            shown = now;
        }
    }
};

TEST_F(HudMoneyTest, CountsUpInFivesAfterTheWaitAndDownTheSameWay) {
    ASSERT_TRUE(openStreet("Newyork"));
    Player* p = app->dataManager->getThePlayer();
    struct Case {
        int change;
        std::vector<int> steps;
        std::vector<std::string> deltas;
    };
    // The steps carry the sign but the delta label does not: -7 counts as -5 then -2, and the
    // label reads 5 then 2. The last step is whatever remains, as in 12 = 5 + 5 + 2.
    const Case cases[] = {
        {12, {5, 5, 2}, {"5", "5", "2"}},
        {-7, {-5, -2}, {"5", "2"}},
        {3, {3}, {"3"}},
    };
    for (const auto& c : cases) {
        int start = p->money;
        // The cases share one balance, so each count must have finished before the next starts.
        // The five seconds watched below cover the wait and the steps.
        ASSERT_EQ(street->getDisplayedMoney(), start);
        p->money += c.change;
        street->updateMoneyHUD(false);
        std::vector<int> steps;
        std::vector<std::string> deltas;
        double first = 0;
        watchCount(5, steps, deltas, first);
        EXPECT_EQ(steps, c.steps) << "change " << c.change;
        EXPECT_EQ(deltas, c.deltas) << "change " << c.change;
        EXPECT_GE(first, 2.2 - 1e-6) << "the count waits 2.2 s";
        EXPECT_LT(first, 2.3);
        EXPECT_EQ(street->getDisplayedMoney(), start + c.change);
    }
    // The cases take 3 + 2 + 1 = 6 steps together, so counting down plays the sound as well.
    int pickups = 0;
    for (auto& call : audio->callsOf("playEffect")) pickups += call.file == "pickup.wav";
    EXPECT_EQ(pickups, 6) << "one pickup sound a step";
}

TEST_F(HudMoneyTest, AnInstantUpdateCancelsTheCount) {
    ASSERT_TRUE(openStreet("Paris"));
    Player* p = app->dataManager->getThePlayer();
    p->money += 40;
    street->updateMoneyHUD(false);
    // The full count would need eight steps of 5. Three seconds is past the 2.2 s wait but too
    // short for all of them, so the instant update lands in the middle of a count.
    runFor(3);  // one or two steps shown
    EXPECT_LT(street->getDisplayedMoney(), p->money);
    street->updateMoneyHUD(true);
    EXPECT_EQ(street->getDisplayedMoney(), p->money);
    EXPECT_EQ(street->getMoneyLabel()->getString(), GameApp::addCommaToNumberString(p->money));
    p->money += 10;  // not shown: nothing counts any more
    // Longer than the wait before a count, so a count left running would have picked up the extra
    // 10 by now.
    runFor(4);
    EXPECT_EQ(street->getDisplayedMoney(), p->money - 10);
}

TEST_F(HudMoneyTest, LowMoneyIsRedAndPulsesUntilFiftyIsReached) {
    ASSERT_TRUE(openStreet("Milan"));
    Player* p = app->dataManager->getThePlayer();
    // The highest amount that still counts as low. The 50 set further down is the first that does
    // not.
    p->money = 49;
    street->updateMoneyHUD(true);
    engine::Label* label = street->getMoneyLabel();
    EXPECT_EQ(label->getColor(), kRed);
    EXPECT_TRUE(street->isLowMoneyPulseRunning());
    // Half a pulse: the label grows to 1.4 in 0.8 s and is back at 1.0 after another 0.8 s.
    runFor(0.8);
    EXPECT_NEAR(label->getScale(), 1.4f, 0.05f);
    runFor(0.8);
    EXPECT_NEAR(label->getScale(), 1.0f, 0.05f);
    street->updateMoneyHUD(true);  // the pulse is not started twice
    EXPECT_EQ(label->numberOfRunningActions(), 1u);

    p->money = 50;
    street->updateMoneyHUD(true);
    label = street->getMoneyLabel();
    EXPECT_EQ(label->getColor(), kPink);
    EXPECT_FALSE(street->isLowMoneyPulseRunning());
    // Leaving the low range has to restore the scale too, or the label could stay at whatever size
    // the pulse had reached.
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    EXPECT_EQ(label->numberOfRunningActions(), 0u);
}

TEST_F(HudMoneyTest, AmountsOverSixCharactersUseTheSmallerFont) {
    ASSERT_TRUE(openStreet("Hawaii"));
    Player* p = app->dataManager->getThePlayer();
    // Amounts that would run into the coin at their size are set smaller still.
    struct Case {
        int money;
        const char* text;
        // The size before convertToiPadFloat scales it for the layout. When fits is false the
        // label must come out strictly smaller than this.
        float size;
        bool fits;
    };
    float previous = 1e9f;
    // The amounts must run from short to long, because each font size is compared with the one
    // before. The comma counts as a character: 99,999 has six and still starts from 19, while
    // 100,000 has seven and starts from 15.
    for (const Case& c :
         {Case{5, "5", 19, true}, Case{1010, "1,010", 19, true}, Case{99999, "99,999", 19, false},
          Case{100000, "100,000", 15, false}, Case{1234567, "1,234,567", 15, false}}) {
        p->money = c.money;
        street->updateMoneyHUD(true);
        engine::Label* label = street->getMoneyLabel();
        EXPECT_EQ(label->getString(), c.text);
        float size = GameApp::convertToiPadFloat(c.size);
        if (c.fits) {
            EXPECT_FLOAT_EQ(label->getFontSize(), size) << c.text;
        } else {
            EXPECT_LT(label->getFontSize(), size) << c.text;
        }
        EXPECT_LE(label->getFontSize(), previous) << c.text << ": a longer amount is never larger";
        previous = label->getFontSize();
    }
    // Going back to a short amount shows that the reduction is worked out afresh and not kept from
    // the long one.
    p->money = 5;
    street->updateMoneyHUD(true);
    EXPECT_FLOAT_EQ(street->getMoneyLabel()->getFontSize(), GameApp::convertToiPadFloat(19))
        << "back to full size";
}

TEST_F(HudMoneyTest, TheWorkTextIsHoursMinutesSeconds) {
    struct Case {
        int32_t left;
        const char* text;
    };
    // 3909 is 1 x 3600 + 5 x 60 + 9. Time already past, such as -5, shows as zero and not as a
    // negative time.
    for (const Case& c : {Case{3909, "01:05:09"}, Case{0, "00:00:00"}, Case{59, "00:00:59"},
                          Case{3600, "01:00:00"}, Case{36000 + 61, "10:01:01"}, Case{-5, "00:00:00"}})
        EXPECT_EQ(StreetLayer::workTimeText(c.left), c.text) << c.left;
}
