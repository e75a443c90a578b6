// The service answers the application acts on: store responses, rewarded video, the interstitial
// and rating-prompt timing, the outside links.
#include <functional>

#include "AppTestSupport.h"
#include "data/Player.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/NativeCallbacks.h"

namespace {
int money(const GameApp& app) {
    return app.dataManager->getThePlayer()->money;
}
}  // namespace

// An exit shows an interstitial when the count before it is a multiple of ten, so exits 1, 11 and
// 21 qualify. Exits inside a new player's first three minutes leave the count alone and so do not
// use up the first showing.
TEST_F(AppTest, InterstitialsFollowTheLeftShopCount) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Di", 16);
    app->userLeftTutorial();

    // A new player 120 s into the game: no interstitial and the exit is not counted.
    app->newPlayerStartTime = clock->nowSeconds();
    clock->advance(120);
    app->userLeftShop();
    EXPECT_TRUE(host->callsOf("showChartboostAd").empty());
    EXPECT_EQ(app->leftShopCount, 0);
    EXPECT_TRUE(log.contains("#DBG_CHARTBOOST: time difference: 120 ("));

    // A returning player: the first counted exit shows one, then every tenth.
    app->newPlayerStartTime = 0;
    // Zero as start time means there is no new-player period to wait out, whatever the clock says.
    std::vector<int> shownAt;
    for (int exit = 1; exit <= 21; ++exit) {
        // The host's record of calls only grows here, so a showing is recognised by the record
        // being longer after the exit than before it.
        size_t before = host->callsOf("showChartboostAd").size();
        app->userLeftShop();
        if (host->callsOf("showChartboostAd").size() > before) shownAt.push_back(exit);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(std::get<std::string>(host->callsOf("showChartboostAd")[0].args[0]), "Default");
    EXPECT_EQ(journal.back(), "street: userLeftShop");
}

// The limit is strict: at exactly 180 seconds the event is still held back, and at 181 it reaches
// the host. A start time of zero skips the wait altogether.
TEST_F(AppTest, SignificantEventsCountAfterTheFirstThreeMinutes) {
    startApp();
    app->newPlayerStartTime = clock->nowSeconds();
    clock->advance(180);
    app->userDidSignificantEvent();
    EXPECT_TRUE(host->callsOf("appiraterAppDidSignificantEvent").empty());
    clock->advance(1);
    app->userDidSignificantEvent();
    EXPECT_EQ(host->callsOf("appiraterAppDidSignificantEvent").size(), 1u);
    app->newPlayerStartTime = 0;
    app->userDidSignificantEvent();
    EXPECT_EQ(host->callsOf("appiraterAppDidSignificantEvent").size(), 2u);
}

// The app is started but no character is created, so there is no game scene to take the answer.
// The product and state are still stored in the pending fields, which the last two checks read.
TEST_F(AppTest, AStoreAnswerWithoutAGameSceneIsLoggedAndDropped) {
    startApp();
    app->iapGotResponse("com.trendora.world.coins_5000", "n1", 0);
    EXPECT_TRUE(
        log.contains("#DBG_IAP delegate got response, productId: 'com.trendora.world.coins_5000', "
                     "notificationId: 'n1', state: 0"));
    EXPECT_TRUE(log.contains("#DBG_IAP: game scene IS null"));
    EXPECT_EQ(app->pendingProductId, "com.trendora.world.coins_5000");
    EXPECT_EQ(app->pendingPurchaseState, 0);
}

// Follows a successful purchase from the host's callback to the payment. The answer has to wait
// for the main loop, then a further second, before the money, the revenue tracking and the
// street's messages follow.
TEST_F(AppTest, APurchasedPackPaysItsRewardOneSecondLaterAndTracksRevenue) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Ed", 16);
    app->userLeftTutorial();
    runFor(0.1);
    int before = money(*app);
    journal.clear();

    // The host answers on its own thread; the answer reaches the game on the main loop.
    native_callbacks::iapSendResponse("com.trendora.world.coins_5000", "n2", 0);
    // Half a second is enough for the main loop to deliver the answer but not for the payment to
    // fall due. The next 0.6 brings the total to 1.1 seconds, just past the delay.
    runFor(0.5);
    EXPECT_TRUE(log.contains("#DBG_IAP: game scene is not null"));
    EXPECT_EQ(money(*app), before);
    runFor(0.6);
    EXPECT_EQ(money(*app), before + 5000);
    EXPECT_TRUE(log.contains("#DBG_IAP product reward is: 5000"));
    EXPECT_TRUE(log.contains("#DBG_IAP product price: 2.990000, currency: 'GBP'"));
    auto tracked = host->callsOf("adjustTrackPurchaseEvent");
    // Asserted rather than expected, since the lines below index the first call and would read
    // past the end of an empty list.
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(hostArgText(tracked[0].args[1]), "2.99");
    EXPECT_EQ(std::get<std::string>(tracked[0].args[2]), "GBP");
    // The street is rebuilt before the answer is shown on it. The two numbers in the second entry
    // are the purchase state and the reward.
    EXPECT_EQ(journal, (std::vector<std::string>{"street: rebuildForPurchaseAnswer",
                                                 "street: showPurchaseAnswer 0 5000"}));
}

TEST_F(AppTest, FailedAndCancelledPurchasesPayNothing) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Flo", 16);
    app->userLeftTutorial();
    int before = money(*app);
    // Only state 0 pays. The 7 checks that a state outside the usual few is handled like a
    // failure: the player still sees an answer, with a reward of 0.
    for (int state : {1, 2, 7}) {
        journal.clear();
        app->iapGotResponse("com.trendora.world.coins_1000", "n", state);
        // Each answer is run past its one-second delay before the next is sent, so the last
        // journal entry belongs to the current state.
        runFor(1.1);
        EXPECT_EQ(money(*app), before);
        EXPECT_EQ(journal.back(), "street: showPurchaseAnswer " + std::to_string(state) + " 0");
    }
    EXPECT_TRUE(host->callsOf("adjustTrackPurchaseEvent").empty());
}

TEST_F(AppTest, APurchaseRequestIsMadeOneSecondLaterAndARefusalIsShown) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Gus", 16);
    app->userLeftTutorial();
    journal.clear();
    // The argument picks the product by index; 2 is the 45000-coin pack. Nothing may reach the
    // host at 0.9 seconds, and exactly one request has been made by 1.1.
    app->gameScene->schedulePurchaseRequest(2);
    runFor(0.9);
    EXPECT_TRUE(host->callsOf("iapRequestPurchase").empty());
    runFor(0.2);
    ASSERT_EQ(host->callsOf("iapRequestPurchase").size(), 1u);
    EXPECT_EQ(std::get<std::string>(host->callsOf("iapRequestPurchase")[0].args[0]),
              "com.trendora.world.coins_45000");
    EXPECT_EQ(journal,
              std::vector<std::string>{"street: showPurchaseRequestRefused"});  // the host said false

    journal.clear();
    // Once the host accepts the request, the street shows nothing at this stage; the outcome comes
    // later as a store answer.
    host->answer("iapRequestPurchase", true);
    app->gameScene->schedulePurchaseRequest(0);
    runFor(1.1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(AppTest, RewardedVideosPauseThenPayAndResume) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Hal", 16);
    app->userLeftTutorial();
    int before = money(*app);
    auto& d = engine::Director::getInstance();

    app->adStarted("vz");
    EXPECT_TRUE(d.isPaused());
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: delegate adStarted zoneID: vz"));
    // The amount is 30 here as well, so this proves that the shown flag, not the amount, decides
    // the payment. The game resumes either way.
    app->videoAdFinished(false, "vz", 30);
    EXPECT_FALSE(d.isPaused());
    EXPECT_EQ(money(*app), before);

    journal.clear();
    app->adStarted("vz");
    app->videoAdFinished(true, "vz", 30);
    EXPECT_FALSE(d.isPaused());
    EXPECT_EQ(money(*app), before + 30);
    EXPECT_EQ(journal.back(), "street: showVideoReward 30");
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: delegate videoAdFinished shown: 1, zoneID: vz, amount: 30"));
}

// The callback is queued for the main loop while the director is paused. If the queue stopped with
// the game, the answer that ends the pause would never be served and the game would stay paused.
TEST_F(AppTest, HostAnswersAreServedWhileTheDirectorIsPaused) {
    startApp();
    auto& d = engine::Director::getInstance();
    app->adStarted("vz");
    native_callbacks::adColonyVideoAdFinished(false, "vz", 0);
    d.tick(1.0f / 60.0f);
    EXPECT_FALSE(d.isPaused());
}

// An interstitial's only end is adColonyAdFinished: the game it paused runs again; an end heard
// without a start does not resume a game paused for another reason (the app in the background).
TEST_F(AppTest, AnInterstitialsEndResumesTheGameItPaused) {
    startApp();
    auto& d = engine::Director::getInstance();
    native_callbacks::adColonyAdStarted("iz");
    d.tick(1.0f / 60.0f);
    EXPECT_TRUE(d.isPaused());
    EXPECT_FALSE(d.isAnimating());
    native_callbacks::adColonyAdFinished(true, "iz");
    // Updating the system scheduler alone is enough to deliver the answer, so it does not depend
    // on a full director tick while animation is stopped.
    d.getSystemScheduler().update(1.0f / 60.0f);
    EXPECT_FALSE(d.isPaused());
    EXPECT_TRUE(d.isAnimating());
    EXPECT_TRUE(log.contains("#DBG_ADCOLONY: delegate adFinished shown: 1, zoneID: iz"));

    // This pause comes from entering the background, with no ad started, so only the return to the
    // foreground may end it.
    app->applicationDidEnterBackground();
    app->adFinished(false, "iz");
    EXPECT_TRUE(d.isPaused());
    app->applicationWillEnterForeground();
    EXPECT_FALSE(d.isPaused());

    // A video's ends come one after the other: the first resumes, the rest find nothing to do.
    app->adStarted("vz");
    app->adFinished(true, "vz");
    app->videoAdFinished(true, "vz", 5);
    EXPECT_FALSE(d.isPaused());
}

TEST_F(AppTest, MoreGamesAndTheVideoNeedTheNetwork) {
    startApp();
    // With no answer set for the reachability test, both choices are refused: they return false,
    // log the reason and make no request to the host.
    EXPECT_FALSE(app->userChoseMoreGames("Main Menu"));
    EXPECT_TRUE(log.contains("no internet for more games!"));
    EXPECT_FALSE(GameApp::userChoseShowAdColonyVideo());
    EXPECT_TRUE(log.contains("no internet for ad colony!"));
    EXPECT_TRUE(host->callsOf("showChartboostMoreGames").empty());

    host->answer("reachabilityTest", true);
    EXPECT_TRUE(app->userChoseMoreGames("Settings"));
    EXPECT_EQ(std::get<std::string>(host->callsOf("showChartboostMoreGames")[0].args[0]), "Settings");
    EXPECT_TRUE(GameApp::userChoseShowAdColonyVideo());
    EXPECT_EQ(host->callsOf("showAdColonyVideoAd").size(), 1u);

    app->userChoseFacebookLike();
    EXPECT_EQ(std::get<std::string>(host->callsOf("openURL")[0].args[0]),
              "https://www.facebook.com/TrendoraWorld");
}

TEST_F(AppTest, AgeConfirmationOpensTheGateOnTheScreenShown) {
    standInScreens();
    startApp();
    app->userLeftSplash(true);
    journal.clear();
    // The confirmation enters through the ad wrapper and ends at the same gate, with the same
    // argument 4, as the direct call further down. The gate must open on whichever screen is up,
    // first the menu and then the street.
    ChartboostWrapperX::didPauseClickForConfirmation();
    EXPECT_TRUE(log.contains("#DBG_CHTBST delegate did pause"));
    EXPECT_EQ(journal, std::vector<std::string>{"mainMenu: showParentalGate 4"});

    app->userLeftMainMenu();
    app->userCreatedCharacter(1, "Ivy", 16);
    app->userLeftTutorial();
    journal.clear();
    app->showRateUsParentalGate(4);
    EXPECT_EQ(journal, std::vector<std::string>{"street: showParentalGate 4"});
}

TEST_F(AppTest, ANewPlayersFirstThreeMinutesShowNoInterstitialAndAreNotCounted) {
    standInScreens();
    startApp();
    app->userLeftSplash(false);  // no saved player: creation starts the new player's clock
    ASSERT_EQ(app->newPlayerStartTime, clock->nowSeconds());
    app->userCreatedCharacter(1, "Jo", 16);
    app->userLeftTutorial();
    struct Step {
        int secondsSinceCreation;
        bool shown;
        // The third minute is inclusive: 180 seconds is neither shown nor counted. At 181 the
        // first counted exit shows one, and at 182 the count is already 1, so nothing is shown but
        // it still rises to 2.
        int countAfter;
    } steps[] = {{120, false, 0}, {180, false, 0}, {181, true, 1}, {182, false, 2}};
    int32_t start = app->newPlayerStartTime;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.secondsSinceCreation);
        // Advancing takes a difference, so the target time is turned into the seconds still
        // missing: going from 120 to 180 advances by 60.
        clock->advance(start + s.secondsSinceCreation - clock->nowSeconds());
        size_t before = host->callsOf("showChartboostAd").size();
        app->userLeftShop();
        EXPECT_EQ(host->callsOf("showChartboostAd").size() - before, s.shown ? 1u : 0u);
        EXPECT_EQ(app->leftShopCount, s.countAfter);
    }
}

TEST_F(AppTest, TheRatingGateOpensOnTheMenuScreenShown) {
    standInScreens();
    startApp();
    // The cases form one walk through the screens, each step starting from where the previous one
    // ended, so they cannot be reordered.
    struct Case {
        const char* shown;
        std::function<void()> go;
    } cases[] = {
        {"splash", [] {}},
        {"mainMenu", [this] { app->userLeftSplash(true); }},
        {"creditCardRefill",
         [this] {
             app->leaveMainMenu();
             app->goToCreditCardRefill();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        c.go();
        journal.clear();
        app->showRateUsParentalGate(1);
        EXPECT_EQ(journal, std::vector<std::string>{std::string(c.shown) + ": showParentalGate 1"});
    }
}

// The second answer arrives while the first is still waiting. Each must keep its own product and
// its own timer: the first pays 5000 at 1.0 second, the second 1000 at 1.5, which the checks at
// 1.1 and 1.6 seconds tell apart.
TEST_F(AppTest, TwoStoreAnswersWithinASecondBothPay) {
    standInScreens();
    startApp();
    app->userCreatedCharacter(1, "Kit", 16);
    app->userLeftTutorial();
    int before = money(*app);
    journal.clear();
    app->iapGotResponse("com.trendora.world.coins_5000", "n1", 0);
    runFor(0.5);
    app->iapGotResponse("com.trendora.world.coins_1000", "n2", 0);
    runFor(0.6);
    EXPECT_EQ(money(*app), before + 5000);
    runFor(0.5);
    EXPECT_EQ(money(*app), before + 6000);
    EXPECT_EQ(host->callsOf("adjustTrackPurchaseEvent").size(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "street: rebuildForPurchaseAnswer", "street: showPurchaseAnswer 0 5000",
                           "street: rebuildForPurchaseAnswer", "street: showPurchaseAnswer 0 1000"}));
}
