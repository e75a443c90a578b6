// The work counter of a workplace: the offer built from the shop, a shift taken and stored, the
// shop refusing purchases during it, quitting, the once-a-day limit; screenshots of the counter.
#include <algorithm>
#include <functional>
#include <vector>

#include "../screens/LayoutChecks.h"
#include "../screens/ScreenFixture.h"
#include "app/MessagePopup.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Job.h"
#include "data/Lumo_I18n.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"
#include "engine/Device.h"
#include "shop/ShopWindowLayer.h"

namespace {

using screentest::findLabel;

class WorkCounterTest : public screentest::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
    }

    Shop* choose(const std::function<bool(const Shop&)>& want) { return chooseFirstShop(want); }
    Shop* chooseWorkplace(const std::string& notNamed = "") {
        return choose([&](const Shop& s) { return s.shoptype == kShopJob && s.name != notNamed; });
    }

    ShopWindowLayer* open() {
        shop = ShopWindowLayer::makeLoading(false);
        if (!shop) return nullptr;
        scene->addChild(shop, ShopWindowLayer::kDepth);
        runFor(1.5);
        return shop.get();
    }
    void close() {
        if (shop) shop->removeFromParent();
        shop = nullptr;
    }
    // A copy: the shell answers from one buffer.
    std::string text(const char* key) { return app->getLocalisedString(key); }
    std::string popupShows(const char* key) {
        return shop && shop->getPopup() && findLabel(shop->getPopup(), app->getLocalisedString(key)) ? key
                                                                                                     : "";
    }

    engine::RefPtr<ShopWindowLayer> shop;
};

TEST_F(WorkCounterTest, CounterShowsTheOfferOfTheShop) {
    Shop* place = chooseWorkplace();
    ASSERT_NE(place, nullptr) << "the world has a workplace";
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(shop->jobPanel, nullptr);
    EXPECT_FALSE(shop->workingHere);
    EXPECT_EQ(shop->jobQuestionLabel->getString(), text("Job_Title") + " " + place->name + "?");
    EXPECT_EQ(shop->jobWageLabel->getString(), std::to_string(place->salary));
    EXPECT_EQ(shop->jobShiftLabel->getString(), MessagePopup::shiftLengthText(place->shifttime));
    EXPECT_EQ(shop->workButtonLabel->getString(), app->getLocalisedString("Work"));
    EXPECT_TRUE(shop->items.empty()) << "no shelf at a workplace";
    EXPECT_FALSE(shop->bogofOffered);
}

TEST_F(WorkCounterTest, ShiftLengthTexts) {
    struct Case {
        int32_t seconds;
        std::string want;
    } cases[] = {
        {5400, "1 " + text("Hour") + " 30 " + text("Mins")},
        {45, " 45 secs"},
        {28800, "8 " + text("Hours")},
    };
    for (const auto& c : cases) EXPECT_EQ(MessagePopup::shiftLengthText(c.seconds), c.want) << c.seconds;
}

TEST_F(WorkCounterTest, ShiftRefusesShoppingUntilQuitThenTheDailyLimitHolds) {
    Shop* place = chooseWorkplace();
    ASSERT_NE(place, nullptr);
    place->shifttime = 5400;
    ASSERT_NE(open(), nullptr);
    int32_t start = clock->nowSeconds();
    shop->workButton->activate();
    ASSERT_EQ(dm()->getStartedJobs().size(), 1u);
    const Job* job = dm()->getCurrentJob();
    EXPECT_EQ(job->shopName, place->name);
    EXPECT_EQ(job->wage, place->salary);
    EXPECT_EQ(job->endTime - job->startTime, 5400);
    EXPECT_EQ(job->startTime, start);
    EXPECT_FALSE(shop->getControlsOn()) << "the shop is left at once";
    close();

    // A regular shop refuses during the shift.
    ASSERT_NE(choose([](const Shop& s) { return s.shoptype == kShopRegular && !s.shopItems.empty(); }),
              nullptr);
    ASSERT_NE(open(), nullptr);
    int32_t money = dm()->getThePlayer()->money;
    runFor(60);
    shop->buyItem(0);
    EXPECT_TRUE(shop->workingNoticeShown);
    EXPECT_EQ(dm()->getThePlayer()->money, money);
    close();

    // Another workplace: already working.
    if (chooseWorkplace(place->name)) {
        ASSERT_NE(open(), nullptr);
        shop->workButton->activate();
        EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: start job result is -1"));
        EXPECT_EQ(popupShows("Job_Cannot_Start_Message"), "Job_Cannot_Start_Message");
        close();
    }

    // Back at the own workplace the button quits and leaves.
    chooseWorkplace();
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(shop->workingHere);
    EXPECT_EQ(shop->workButtonLabel->getString(), app->getLocalisedString("quit_working_button"));
    shop->workButton->activate();
    EXPECT_EQ(dm()->isPlayerWorkingNow(), -1);
    EXPECT_EQ(dm()->getThePlayer()->money, money) << "no wage for a quit shift";
    close();

    // After quitting a new shift may start at once; one that runs to its end blocks the next
    // for a day from its start.
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    ASSERT_GE(dm()->isPlayerWorkingNow(), 1);
    close();
    clock->advance(5400 + 1);
    dm()->userFinishedJob(false);
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    EXPECT_TRUE(log.contains("#SHOP_WNDW_DB: start job result is -2"));
    EXPECT_NE(shop->getPopup(), nullptr) << "come back tomorrow";
    EXPECT_EQ(dm()->isPlayerWorkingNow(), -1);
    close();
    clock->advance(86400);
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    EXPECT_GE(dm()->isPlayerWorkingNow(), 1) << "a day later the next shift starts";
}

TEST_F(WorkCounterTest, PanelPlaceAndTextsFollowTheShopAndTheLanguage) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    struct Place {
        bool maidCafe;
        float fx, fy;
    } places[] = {{true, 0.38f, 0.53f}, {false, 0.35f, 0.35f}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.maidCafe ? "Maid Cafe" : "another workplace");
        ASSERT_NE(choose([&](const Shop& s) {
                      return s.shoptype == kShopJob && (s.name == "Maid Cafe") == p.maidCafe;
                  }),
                  nullptr);
        ASSERT_NE(open(), nullptr);
        ASSERT_NE(shop->jobPanel, nullptr);
        EXPECT_NEAR(shop->jobPanel->getPositionX(), p.fx * win.width, 0.5f);
        EXPECT_NEAR(shop->jobPanel->getPositionY(), p.fy * win.height, 0.5f);
        close();
    }

    // A shift elsewhere, so the counter offers work and shopping raises the notice.
    Job offer;
    offer.wage = 100;
    offer.shopName = "Somewhere";
    offer.startTime = clock->nowSeconds();
    offer.endTime = offer.startTime + 5400;
    ASSERT_EQ(dm()->userStartedJob(&offer), 0);
    struct Language {
        const char* code;
        const char* gap;  // between the notice's two texts
        float questionSize;
    } languages[] = {{"en", "\n\n", 18}, {"ru", "\n", 18}, {"de", "\n\n", 16}, {"tr", "\n\n", 16}};
    // English again for the tests after this one, even when a check below stops it.
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] { useLanguage("en"); }};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        useLanguage(l.code);
        ASSERT_NE(chooseWorkplace(), nullptr);
        ASSERT_NE(open(), nullptr);
        EXPECT_FLOAT_EQ(shop->jobQuestionLabel->getFontSize(), GameApp::convertToiPadFloat(l.questionSize));
        EXPECT_TRUE(shop->checkIfWorking());
        ASSERT_NE(shop->getPopup(), nullptr);
        const std::string notice = text("No_Shop_Working_Text") + l.gap + text("No_Shop_Working_Shift_End");
        EXPECT_NE(findLabel(shop->getPopup(), notice), nullptr);
        close();
    }
}

TEST_F(WorkCounterTest, TheRefusalsHoldTheShopUntilTheyAreAnswered) {
    Shop* place = chooseWorkplace();
    ASSERT_NE(place, nullptr);
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    ASSERT_GE(dm()->isPlayerWorkingNow(), 1);
    close();

    ASSERT_NE(choose([](const Shop& s) { return s.shoptype == kShopRegular && !s.shopItems.empty(); }),
              nullptr);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(shop->getControlsOn());
    // The notice: the back button behind it does not leave, "OK" gives the shop back.
    shop->buyItem(0);
    ASSERT_NE(shop->getPopup(), nullptr);
    EXPECT_FALSE(shop->getControlsOn());
    log.clear();
    shop->closeLayer();
    runFor(2);
    EXPECT_FALSE(log.contains("#DBG_CHARTBOOST: time difference")) << "the shop was not left";
    shop->popupCloseButtonPressed();
    EXPECT_TRUE(shop->getControlsOn());
    // "Stop work", then "No": the question holds the shop too, the shift goes on.
    shop->buyItem(0);
    shop->popupConfirmButtonPressed();
    EXPECT_TRUE(shop->stopWorkingConfirmShown);
    EXPECT_FALSE(shop->getControlsOn());
    shop->popupCloseButtonPressed();
    EXPECT_TRUE(shop->getControlsOn());
    EXPECT_GE(dm()->isPlayerWorkingNow(), 1);
    // "Stop work", then "Yes": the shift is dropped and the shop is free at once.
    shop->buyItem(0);
    shop->popupConfirmButtonPressed();
    shop->popupConfirmButtonPressed();
    EXPECT_EQ(dm()->isPlayerWorkingNow(), -1);
    EXPECT_TRUE(shop->getControlsOn());
    close();

    // Another workplace refusing a second shift holds its counter as well.
    ASSERT_NE(chooseWorkplace(), nullptr);
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    close();
    if (chooseWorkplace(place->name)) {
        ASSERT_NE(open(), nullptr);
        shop->workButton->activate();
        ASSERT_NE(shop->getPopup(), nullptr);
        EXPECT_FALSE(shop->getControlsOn());
        shop->popupCloseButtonPressed();
        EXPECT_TRUE(shop->getControlsOn());
    }
}

// A shift that has run to its end while the working notice (or the counter) was up is paid
// when "Stop work" is pressed, once, with its job challenge; the street finds nothing left.
TEST_F(WorkCounterTest, LateStopWorkPaysTheShiftOnce) {
    enum Where { Notice, Counter };
    for (Where where : {Notice, Counter}) {
        SCOPED_TRACE(where == Notice ? "notice" : "counter");
        dm()->clearPlayer();
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
        Shop* place = chooseWorkplace();
        ASSERT_NE(place, nullptr);
        place->shifttime = 600;
        Challenge job;
        job.challengeType = kChallengeCompleteJob;
        job.jobNameToComplete = place->name;
        job.reward = 10;
        dm()->userStartedChallenge(&job);
        ASSERT_NE(open(), nullptr);
        shop->workButton->activate();
        ASSERT_GE(dm()->isPlayerWorkingNow(), 1);
        close();
        const int32_t money = dm()->getThePlayer()->money;

        if (where == Notice) {
            ASSERT_NE(
                choose([](const Shop& s) { return s.shoptype == kShopRegular && !s.shopItems.empty(); }),
                nullptr);
            ASSERT_NE(open(), nullptr);
            shop->buyItem(0);
            ASSERT_TRUE(shop->workingNoticeShown);
            clock->advance(600);  // the notice counts down to 00:00:00
            runFor(0.5);
            shop->popupConfirmButtonPressed();  // "Stop work"
            ASSERT_TRUE(shop->stopWorkingConfirmShown);
            shop->popupConfirmButtonPressed();  // "Yes"
            EXPECT_EQ(popupShows("Work_Finished"), "Work_Finished") << "told she was paid";
        } else {
            chooseWorkplace();
            ASSERT_NE(open(), nullptr);
            ASSERT_TRUE(shop->workingHere);
            clock->advance(600);
            runFor(0.5);
            shop->workButton->activate();  // "Stop work" on the counter opened during the shift
        }
        EXPECT_EQ(dm()->getThePlayer()->money, money + place->salary + 10);
        EXPECT_TRUE(dm()->getStartedJobs().empty());
        EXPECT_GT(dm()->getThePlayer()->lastJobTime, 0) << "a worked shift keeps the daily limit";
        EXPECT_TRUE(dm()->getStartedChallenges().back()->complete);
        // The street's shift-end check after it pays nothing more.
        EXPECT_EQ(dm()->finishShift().result, ShiftResult::NoShift);
        EXPECT_EQ(dm()->getThePlayer()->money, money + place->salary + 10);
        DataManager reader(dm()->getDatabase()->getName());
        ASSERT_TRUE(reader.loadPlayer());
        EXPECT_EQ(reader.getThePlayer()->money, money + place->salary + 10);
        EXPECT_TRUE(reader.getStartedJobs().empty());
        close();
    }
}

// "Yes" to the stop-working question is in the save at once: a restart finds no shift and a
// lastJobTime of 0, so a new shift starts at once.
TEST_F(WorkCounterTest, InShopQuitSurvivesARestart) {
    ASSERT_NE(chooseWorkplace(), nullptr);
    ASSERT_NE(open(), nullptr);
    shop->workButton->activate();
    close();
    ASSERT_NE(choose([](const Shop& s) { return s.shoptype == kShopRegular && !s.shopItems.empty(); }),
              nullptr);
    ASSERT_NE(open(), nullptr);
    shop->buyItem(0);
    shop->popupConfirmButtonPressed();
    shop->popupConfirmButtonPressed();
    ASSERT_EQ(dm()->isPlayerWorkingNow(), -1);
    close();

    DataManager restarted(dm()->getDatabase()->getName());
    ASSERT_TRUE(restarted.loadPlayer());
    EXPECT_EQ(restarted.getThePlayer()->lastJobTime, 0);
    EXPECT_TRUE(restarted.getStartedJobs().empty());
    Job offer;
    offer.shopName = "Anywhere";
    offer.startTime = clock->nowSeconds();
    offer.endTime = offer.startTime + 60;
    EXPECT_EQ(restarted.userStartedJob(&offer), DataManager::kJobOk);
}

// The text a one-line boxed label draws, as an x range in its parent's points.
std::pair<float, float> textSpan(const engine::Label* l) {
    const auto& lines = l->getLayout().lines;
    if (lines.empty()) return {0, 0};
    float left = l->getPositionX() - l->getContentSize().width * l->getAnchorPoint().x +
                 lines[0].x / l->getRenderScale();
    return {left, left + lines[0].width / l->getRenderScale()};
}

TEST_F(WorkCounterTest, EachRowsValueStaysClearOfItsCaptionInEveryLanguage) {
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] { useLanguage("en"); }};
    // The world's longest shift text (hours and minutes) beside a short caption.
    for (const std::string& code : audit::shippedLanguages()) {
        SCOPED_TRACE(code);
        useLanguage(code);
        Shop* place = chooseWorkplace();
        ASSERT_NE(place, nullptr);
        place->shifttime = 5400;
        ASSERT_NE(open(), nullptr);
        const float panelWidth = shop->jobPanel->getContentSize().width;
        struct Row {
            const char* caption;
            engine::Label* value;
        } rows[] = {{"Wage", shop->jobWageLabel.get()}, {"Shift", shop->jobShiftLabel.get()}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.caption);
            engine::Label* caption = findLabel(shop->jobPanel.get(), text(r.caption));
            ASSERT_NE(caption, nullptr);
            ASSERT_NE(r.value, nullptr);
            auto [captionLeft, captionRight] = textSpan(caption);
            auto [valueLeft, valueRight] = textSpan(r.value);
            EXPECT_GT(valueLeft, captionRight) << r.value->getString();
            EXPECT_LT(valueRight, panelWidth) << "inside the panel";
            EXPECT_NEAR(caption->getPositionY(), r.value->getPositionY(), 0.5f) << "one line";
        }
        EXPECT_NEAR(textSpan(shop->jobWageLabel.get()).first, textSpan(shop->jobShiftLabel.get()).first, 0.5f)
            << "the wage and the shift start in one column";
        close();
    }
}

class WorkCounterShots : public WorkCounterTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WorkCounterShots, OfferAndQuit) {
    auto [w, h] = GetParam();
    useWindow(static_cast<float>(w), static_cast<float>(h));
    ASSERT_NE(chooseWorkplace(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(screenshot("work_offer_" + windowName()).empty());
    shop->workButton->activate();
    close();
    chooseWorkplace();
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(screenshot("work_quit_" + windowName()).empty());
}

// The money display stands in the room's top-right corner, which each window shape cuts
// differently: none of the dark menu boards painted on the wall may lie under it, at any
// workplace.
TEST_P(WorkCounterShots, TheMoneyDisplayCoversNoMenuBoard) {
    auto [w, h] = GetParam();
    useWindow(static_cast<float>(w), static_cast<float>(h));
    ASSERT_TRUE(useRenderer());
    const auto& cities = dm()->getCitiesForWorld();
    int workplaces = 0;
    for (int c = 0; c < static_cast<int>(cities.size()); ++c) {
        dm()->userChoseCity(c);
        const auto& shops = dm()->getShopsForCurrentCity();
        for (int s = 0; s < static_cast<int>(shops.size()); ++s) {
            if (shops[s]->shoptype != kShopJob) continue;
            SCOPED_TRACE(shops[s]->name);
            ++workplaces;
            dm()->userChoseShop(s);
            ASSERT_NE(open(), nullptr);
            ASSERT_TRUE(shop->moneyDisplay);
            engine::Rect box = screentest::worldBox(shop->moneyDisplay->button())
                                   .unionWith(screentest::worldBox(shop->moneyDisplay->plus()));
            shop->moneyDisplay->setVisible(false);
            engine::Director::getInstance().render();
            const std::vector<uint8_t> px = frame->readPixels();
            const int W = frame->targetWidth(), H = frame->targetHeight();
            const float k = W / static_cast<float>(w);
            int dark = 0;
            for (int y = std::max(0, static_cast<int>((h - box.maxY()) * k));
                 y < std::min(H, static_cast<int>((h - box.minY()) * k)); ++y)
                for (int x = std::max(0, static_cast<int>(box.minX() * k));
                     x < std::min(W, static_cast<int>(box.maxX() * k)); ++x) {
                    const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
                    // The wall and its pattern are pale; a board's slate and wooden frame are not.
                    dark += p[0] + p[1] + p[2] < 3 * 150;
                }
            EXPECT_EQ(dark, 0) << screentest::str(box);
            close();
        }
    }
    EXPECT_GT(workplaces, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WorkCounterShots,
                         ::testing::Values(std::make_pair(480, 320), std::make_pair(568, 320),
                                           std::make_pair(800, 480), std::make_pair(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
