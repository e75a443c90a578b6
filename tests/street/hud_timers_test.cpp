// The street's timed checks on the virtual clock: the sale starting and ending strictly after
// their times and rotating among the regular shops, the challenge renewal after 00:00 UTC, the
// end of a work shift paying once with its popups, and the Tokyo / Rio welcome popups once.
#include <sqlite3.h>

#include <functional>
#include <set>

#include "StreetFixture.h"
#include "data/Challenge.h"
#include "data/Job.h"
#include "engine/Log.h"
#include "street/WriteRetry.h"

using namespace streettest;

// Checks what the street does by itself on each tick: sales, the daily challenges, the end of a
// shift and the popups that follow. Most tests arrange state through the data manager, move the
// virtual clock to a chosen second with frameAt, or let time run with runFor, and then read the
// street and the player. Tests of a full disk first call watchCommits, then switch disk.full on
// and off while playClosingPopups acts as the player. TearDown takes the hook off again.
class HudTimersTest : public StreetTest {
  protected:
    // Puts the clock at `t` and runs one frame without moving it.
    void frameAt(double t) {
        // Ticking the director directly keeps the clock at exactly t during the frame, which is
        // what lets a test tell the second of a deadline from the one after it.
        clock->set(t);
        engine::Director::getInstance().tick(1.0f / 60.0f);
    }
    // The frame after the close gives the street a tick in which to show a following popup, so
    // callers can look for it at once. A failed ASSERT in here leaves only this helper, not the
    // calling test.
    void closePopup() {
        ASSERT_TRUE(street->getPopup());
        street->popupCloseButtonPressed();
        runFor(1.0 / 60.0);
    }

    // The save's disk, counting the commits: while full, each one is refused.
    struct Disk {
        bool full = false;
        int commits = 0;
    } disk;
    void watchCommits() {
        // SQLite calls the hook before each commit, and a nonzero result turns the commit into a
        // rollback. The lambda must stay free of captures to convert to a plain function pointer,
        // so the counter travels through the void pointer.
        sqlite3_commit_hook(
            app->dataManager->getDatabase()->nativeHandle(),
            [](void* d) {
                auto* disk = static_cast<Disk*>(d);
                ++disk->commits;
                return disk->full ? 1 : 0;
            },
            &disk);
    }
    void TearDown() override {
        // The hook points into this fixture, so it is removed before the base class tears down.
        // The checks cover a setup that stopped early, and removing a hook that was never set does
        // no harm.
        if (app && app->dataManager && app->dataManager->getDatabase())
            sqlite3_commit_hook(app->dataManager->getDatabase()->nativeHandle(), nullptr, nullptr);
        StreetTest::TearDown();
    }
    // A player who closes every popup the street shows within half a second.
    void playClosingPopups(double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            runFor(1.0 / 60.0);
            // Frames 29, 59, 89 and so on: two chances to close each second, so a popup that keeps
            // coming back is closed again and again.
            if (street->getPopup() && frame % 30 == 29) street->popupCloseButtonPressed();
        }
    }
    static int linesWith(const engine::LogCapture& log, const std::string& text) {
        int n = 0;
        for (const auto& line : log.lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(HudTimersTest, TheSaleStartsAndEndsStrictlyAfterItsTimesAndRotates) {
    ASSERT_TRUE(openStreet("Newyork"));
    const int32_t opened = clock->nowSeconds();
    int32_t next = street->getNextSaleTime();
    // The sale is due 30 to 59 seconds after the street sets it. That happened during openStreet,
    // which then ran 1.5 s before the clock was read here, hence the 2 seconds of slack at the
    // lower end.
    EXPECT_GE(next, opened - 2 + 30);
    EXPECT_LE(next, opened + 59);
    std::set<std::string> onSale;
    for (int round = 0; round < 8; ++round) {
        next = street->getNextSaleTime();
        // With a next time of 1000, the sale is still off at 1000 and starts at 1001, its end time
        // is 1031, it stops at 1032, and the next one falls between 1062 and 1091.
        frameAt(next);
        EXPECT_FALSE(street->isSaleActive()) << "round " << round << ": not at its time";
        frameAt(next + 1);
        ASSERT_TRUE(street->isSaleActive()) << "round " << round;
        Shop* shop = street->getSaleShop();
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->shoptype, 0) << shop->name;
        EXPECT_EQ(street->saleNotifier->getShop(), shop);
        EXPECT_EQ(street->getSaleEndTime(), next + 1 + 30);
        // The name is kept across rounds to see whether the sale moves to another shop.
        onSale.insert(shop->name);

        int32_t end = street->getSaleEndTime();
        frameAt(end);
        EXPECT_TRUE(street->isSaleActive()) << "still on at its end time";
        frameAt(end + 1);
        EXPECT_FALSE(street->isSaleActive());
        EXPECT_FALSE(street->getSaleShop());
        EXPECT_GE(street->getNextSaleTime(), end + 1 + 30);
        EXPECT_LE(street->getNextSaleTime(), end + 1 + 59);
    }
    int regular = 0;
    for (auto& s : app->dataManager->getShopsForCurrentCity()) regular += s->shoptype == 0;
    // A city with a single regular shop has nowhere to move the sale. With more, at least two
    // different shops must turn up in the eight rounds.
    if (regular > 1) {
        EXPECT_GT(onSale.size(), 1u) << "the sale moves between the regular shops";
    }
}

TEST_F(HudTimersTest, TheChallengesAreRenewedOnTheFirstTickAfterMidnightUtc) {
    ASSERT_TRUE(openStreet("Paris"));
    Player* p = app->dataManager->getThePlayer();
    int32_t drawn = p->lastChallengeUpdateTime;
    // Whole-number division by 86400 gives the UTC day, so this requires the current set to have
    // been drawn today.
    ASSERT_EQ(drawn / 86400, clock->nowSeconds() / 86400);
    EXPECT_EQ(app->dataManager->getStartedChallenges().size(), 4u);
    EXPECT_TRUE(street->getChallengeMenu()->isVisible());
    // The first second of the next UTC day. A set drawn at 100000 belongs to day 1, so its
    // midnight is 2 x 86400 = 172800.
    const double midnight = (drawn / 86400 + 1) * 86400.0;
    frameAt(midnight - 1);
    EXPECT_EQ(p->lastChallengeUpdateTime, drawn);
    // Unlike the sale, which waits for the second after its time, the renewal already happens at
    // midnight itself.
    frameAt(midnight);
    EXPECT_EQ(app->dataManager->getThePlayer()->lastChallengeUpdateTime, static_cast<int32_t>(midnight));
    EXPECT_EQ(app->dataManager->getStartedChallenges().size(), 4u);
}

TEST_F(HudTimersTest, TheEndOfAShiftPaysTheWageOnceAndAMatchingJobChallengeFollows) {
    ASSERT_TRUE(openStreet("Newyork"));
    DataManager& dm = *app->dataManager;
    Shop* jobShop = nullptr;
    for (auto& s : dm.getShopsForCurrentCity())
        if (s->shoptype == 1) jobShop = s.get();
    ASSERT_TRUE(jobShop) << "Newyork has a job shop";
    const int32_t t0 = clock->nowSeconds();
    Job offer;
    offer.shopName = jobShop->name;
    offer.wage = jobShop->salary;
    offer.startTime = t0;
    // 3909 seconds is 1 h 5 min 9 s, so the label has nonzero hours, minutes and seconds to show.
    offer.endTime = t0 + 3909;
    ASSERT_EQ(dm.userStartedJob(&offer), 0);
    // One challenge asks for this job.
    Challenge* jobChallenge = dm.getStartedChallenges()[0].get();
    // Turns an existing challenge into one for this job, still open, so that the end of the shift
    // completes it.
    jobChallenge->challengeType = 5;
    jobChallenge->complete = false;
    jobChallenge->jobNameToComplete = jobShop->name;
    int jobReward = jobChallenge->reward;

    runFor(1.0 / 60.0);
    EXPECT_TRUE(street->isWorkHUDShown());
    EXPECT_EQ(street->getWorkLabel()->getString(), "01:05:09");
    runFor(1.0);
    EXPECT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), GameApp::convertToiPadFloat(20));
    EXPECT_EQ(street->getWorkLabel()->getString(), "01:05:08");
    EXPECT_FALSE(screenshot("hud_work_" + windowName()).empty());

    int before = dm.getThePlayer()->money;
    // The shift ends at its end time, not one second later. Wage and challenge reward are both
    // paid in this one frame, while their popups appear one after the other.
    frameAt(offer.endTime);
    ASSERT_TRUE(street->getPopup()) << "the job-finished popup";
    // At the end the label reads 00:00, not the 00:00:00 that workTimeText gives for zero.
    EXPECT_EQ(street->getWorkLabel()->getString(), "00:00");
    EXPECT_EQ(dm.getThePlayer()->money, before + offer.wage + jobReward);
    EXPECT_TRUE(dm.getStartedJobs().empty());
    EXPECT_EQ(street->getDisplayedMoney(), dm.getThePlayer()->money);
    runFor(2);
    EXPECT_EQ(dm.getThePlayer()->money, before + offer.wage + jobReward) << "paid once";

    closePopup();
    // The work display stays up behind the first popup and is dismissed by closing it.
    EXPECT_FALSE(street->isWorkHUDShown());
    ASSERT_TRUE(street->getPopup()) << "the job challenge's popup follows";
    EXPECT_EQ(street->getDisplayedMoney(), dm.getThePlayer()->money);
    closePopup();
    runFor(2);
    EXPECT_FALSE(street->getPopup());
    EXPECT_EQ(dm.getThePlayer()->money, before + offer.wage + jobReward);
    EXPECT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), -GameApp::convertToiPadFloat(40));
}

TEST_F(HudTimersTest, AReloadShowsTheWorkDisplayOnlyWhileAShiftRuns) {
    ASSERT_TRUE(openStreet("Milan"));
    DataManager& dm = *app->dataManager;
    const int32_t t0 = clock->nowSeconds();
    Job offer;
    offer.shopName = "Catwalk Studio";
    offer.wage = 400;
    offer.startTime = t0;
    offer.endTime = t0 + 5400;
    ASSERT_EQ(dm.userStartedJob(&offer), 0);
    runFor(1.0);
    // The resting heights of the work display: 20 above the bottom edge when shown, 40 below it
    // when hidden, both scaled for the layout.
    const float shown = GameApp::convertToiPadFloat(20), hidden = -GameApp::convertToiPadFloat(40);
    ASSERT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), shown);

    // Back from a shop with the shift still running: the display stays and keeps counting.
    street->userLeftShop();
    runFor(1.5);
    EXPECT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), shown);
    EXPECT_EQ(street->getWorkLabel()->getString(),
              StreetLayer::workTimeText(offer.endTime - clock->nowSeconds()));

    // Back from the shop where the shift was quit: no display, and none comes back.
    dm.userFinishedJob(true);
    street->userLeftShop();
    runFor(1.5);
    EXPECT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), hidden);
    EXPECT_FALSE(street->isWorkHUDShown());
    // Looks again later, because a tick that still believed in the shift would bring the display
    // back after the reload.
    runFor(2);
    EXPECT_FLOAT_EQ(street->getWorkHUD()->getPositionY(), hidden);
}

TEST_F(HudTimersTest, TokyoAndRioWelcomeTheirFirstVisitOnly) {
    for (const char* name : {"Tokyo", "Rio"}) {
        ASSERT_TRUE(openStreet(name)) << name;
        runFor(0.5);
        ASSERT_TRUE(street->getPopup()) << name << ": the welcome popup";
        EXPECT_FALSE(street->getControlsOn());
        Player* p = app->dataManager->getThePlayer();
        // A value of 10 marks the welcome as seen. Tokyo's mark is kept in seenParisPopup and
        // Rio's in seenHawaiiPopup, whatever the names suggest.
        EXPECT_EQ(std::string(name) == "Tokyo" ? p->seenParisPopup : p->seenHawaiiPopup, 10);
        EXPECT_FALSE(screenshot(std::string("hud_welcome_") + name + "_" + windowName()).empty());
        closePopup();
        runFor(2);
        EXPECT_FALSE(street->getPopup()) << name << ": once";
        street->removeFromParent();

        // openStreet creates a player only when there is none, so the second visit is made by the
        // same player with the mark already set.
        ASSERT_TRUE(openStreet(name));
        runFor(2);
        EXPECT_FALSE(street->getPopup()) << name << ": not on the second visit";
        street->removeFromParent();
    }
    useWindow(480, 320);  // the window-free tests after this one expect the small layout
}

TEST_F(HudTimersTest, TheStreetWithItsHudAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        ASSERT_TRUE(openStreet("Newyork"));
        Player* p = app->dataManager->getThePlayer();
        p->money = 1234;
        street->updateMoneyHUD(true);
        // One second past the due time, since a sale does not start on the due second itself. The
        // banner then gets a second to move in, well within the sale's 30 seconds.
        frameAt(street->getNextSaleTime() + 1);
        runFor(1);
        EXPECT_TRUE(street->isSaleActive());
        EXPECT_FALSE(screenshot("hud_street_" + windowName()).empty());
        p->money = 20;
        street->updateMoneyHUD(true);
        // The pulse is at its largest after 0.8 s, so the picture shows the low amount at its
        // widest.
        runFor(0.8);
        EXPECT_FALSE(screenshot("hud_street_lowmoney_" + windowName()).empty());
        street->removeFromParent();
    }
    useWindow(480, 320);  // the window-free tests after this one expect the small layout
}

TEST_F(HudTimersTest, AVisitChallengeForThisCityAndThenTheWholeSetPayOnce) {
    ASSERT_TRUE(openStreet("Milan"));
    DataManager& dm = *app->dataManager;
    ASSERT_EQ(dm.getStartedChallenges().size(), 4u);
    // Every challenge but one is done and announced; the last asks for a visit to this city.
    for (auto& c : dm.getStartedChallenges()) {
        c->startViewed = true;
        c->complete = true;
        c->completeViewed = false;
    }
    Challenge* visit = dm.getStartedChallenges().back().get();
    // The other challenges get type 0 so that only this one can answer to the visit.
    for (auto& c : dm.getStartedChallenges()) c->challengeType = c.get() == visit ? 2 : 0;
    visit->complete = false;
    visit->cityNameToVisit = "Milan";
    int before = dm.getThePlayer()->money;

    runFor(1.0 / 60.0);
    ASSERT_TRUE(street->getPopup()) << "the visit popup";
    EXPECT_TRUE(visit->complete);
    // The bonus of 20 for the whole set is not in the money yet. It is paid only when the set's
    // own popup follows the visit popup.
    EXPECT_EQ(dm.getThePlayer()->money, before + visit->reward);
    EXPECT_EQ(street->getDisplayedMoney(), dm.getThePlayer()->money);
    closePopup();
    ASSERT_TRUE(street->getPopup()) << "the whole set's popup";
    EXPECT_EQ(dm.getThePlayer()->money, before + visit->reward + 20);
    // Announcing the set marks every challenge as viewed, and the wait below confirms that nothing
    // is paid again.
    for (auto& c : dm.getStartedChallenges()) EXPECT_TRUE(c->completeViewed);
    closePopup();
    runFor(3);
    EXPECT_FALSE(street->getPopup()) << "each pays once";
    EXPECT_EQ(dm.getThePlayer()->money, before + visit->reward + 20);
}

TEST_F(HudTimersTest, TheHudButtonsRouteToTheirScreens) {
    ASSERT_TRUE(openStreet("Paris"));
    engine::Size W = engine::Director::getInstance().getWinSize();
    // An open welcome popup holds the controls off, so a tap would say nothing about routing
    // unless they are on.
    ASSERT_TRUE(street->getControlsOn());
    // The map button, bottom right.
    tap(engine::Vec2(W.width - 42, 30));
    EXPECT_EQ(street->topScreenName(), "CitySelectLayer");
    street->userLeftCitySelect();
    runFor(0.5);
    // The phone, top left: the challenge screen after the exit transition.
    tap(engine::Vec2(30, W.height - 30));
    runFor(2);
    EXPECT_EQ(street->topScreenName(), "ChallengeLayer");
    // The challenge screen replaces the street's contents: the street is unloaded and its bottom
    // bar moved out of view, and userLeftChallenge has to bring both back.
    EXPECT_FALSE(street->isStreetLoaded());
    EXPECT_FLOAT_EQ(street->getBottomBar()->getPositionY(), -GameApp::convertToiPadFloat(100));
    street->userLeftChallenge();
    runFor(2);
    EXPECT_EQ(street->topScreenName(), "StreetLayer");
    EXPECT_FLOAT_EQ(street->getBottomBar()->getPositionY(), 0);
}

TEST_F(HudTimersTest, ALeaveWithoutItsScreenReloadsWithoutStackingSegments) {
    ASSERT_TRUE(openStreet("Newyork"));
    street->userLeftChallenge();  // no challenge screen was open: the street was never cleared
    runFor(1.5);
    ASSERT_TRUE(street->isStreetLoaded());
    // A reload that added to the street without clearing it first would leave four segments and
    // six tiles.
    EXPECT_EQ(street->getSegments().size(), 2u);
    EXPECT_EQ(street->getBackgroundTiles().size(), 3u);
    runFor(1);
    EXPECT_TRUE(
        segmentsCover(street, viewLeftInSegments(), engine::Director::getInstance().getWinSize().width));
}

// On a full disk the tick's own writes (a new day's set, a shift's wage, a visit challenge) wait a
// pause between attempts instead of coming back, with a notice, each time the player closes the
// notice; once there is room the first attempt lands them.
TEST_F(HudTimersTest, AFullDiskPacesTheTicksWritesAndTheyLandOnceThereIsRoom) {
    ASSERT_TRUE(openStreet("Paris"));
    closePopups();
    DataManager& dm = *app->dataManager;
    watchCommits();
    // Declared outside the cases because their lambdas hold it by reference and run later, in the
    // loop.
    Job shift;
    shift.shopName = "Cafe Job";
    shift.wage = 50;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> landed;
    };
    const Case cases[] = {
        {"a new day's set", [&] { clock->set((clock->nowSeconds() / 86400 + 1) * 86400.0 + 5); },
         [&] { return dm.getThePlayer()->lastChallengeUpdateTime / 86400 == clock->nowSeconds() / 86400; }},
        {"a shift's wage",
         [&] {
             shift.startTime = clock->nowSeconds();
             // Short enough to end almost at once, so nearly all of the two minutes is spent on
             // attempts to pay the wage.
             shift.endTime = shift.startTime + 2;
             ASSERT_EQ(dm.userStartedJob(&shift), 0);
         },
         [&] { return dm.getStartedJobs().empty(); }},
        {"a visit challenge",
         [&] {
             for (auto& c : dm.getStartedChallenges()) c->startViewed = true;
             Challenge* visit = dm.getStartedChallenges().back().get();
             visit->challengeType = kChallengeVisitCity;
             visit->complete = false;
             visit->cityNameToVisit = "Paris";
         },
         [&] { return dm.getStartedChallenges().back()->complete; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setup must come before the disk fills, because starting the shift has to be saved.
        // The counter is reset afterwards so that it holds only the attempts made on a full disk.
        c.arrange();
        disk.full = true;
        disk.commits = 0;
        engine::LogCapture log;
        playClosingPopups(120);
        // A refused commit must not leave the change standing in what the data manager reports
        // either.
        EXPECT_FALSE(c.landed());
        EXPECT_GE(disk.commits, 1);
        // The extra one is the first attempt, which does not wait. If the pause were 30 s, for
        // example, at most 120 / 30 + 1 = 5 attempts would fit. The lower bound above catches a
        // street that never tries at all.
        EXPECT_LE(disk.commits, 120 / WriteRetry::kPauseSeconds + 1) << "attempts in two minutes";
        EXPECT_EQ(linesWith(log, "#DATA_MAN_DB: could not save"), disk.commits) << "one log line an attempt";

        disk.full = false;
        // The last refused attempt may have come just before room was made, so a whole pause has
        // to pass, plus a little for the write itself.
        playClosingPopups(WriteRetry::kPauseSeconds + 2);
        EXPECT_TRUE(c.landed()) << "landed once there is room";
        playClosingPopups(3);
        EXPECT_FALSE(street->getPopup());
    }
}

// The welcome popup a full disk cannot record shows once on the street, not after every notice
// closed; the next visit, with room, shows it again and records it.
TEST_F(HudTimersTest, OnAFullDiskTokyoWelcomesOnceAVisitAndRecordsItOnTheNextOne) {
    DataManager& dm = *app->dataManager;
    // The player is created while commits still succeed. openStreet then finds this player and
    // does not need to create one on the full disk.
    ASSERT_GT(dm.createPlayer("Ann", 1, 0), 0);
    dm.getThePlayer()->newCreate = false;
    watchCommits();
    disk.full = true;
    engine::LogCapture log;
    ASSERT_TRUE(openStreet("Tokyo"));
    playClosingPopups(60);
    // Counts only the line about the city popup, so other refused writes do not matter. One line
    // in a minute of closing popups means the welcome was not tried again after each close.
    EXPECT_EQ(linesWith(log, "could not save the city popup"), 1);
    // The mark stays unset when it could not be saved, which is what makes the next visit welcome
    // the player again.
    EXPECT_NE(dm.getThePlayer()->seenParisPopup, 10);
    EXPECT_FALSE(street->getPopup());
    street->removeFromParent();

    disk.full = false;
    ASSERT_TRUE(openStreet("Tokyo"));
    runFor(0.5);
    ASSERT_TRUE(street->getPopup()) << "welcomed again";
    EXPECT_EQ(dm.getThePlayer()->seenParisPopup, 10);
    street->removeFromParent();
}
