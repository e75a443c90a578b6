// The street layer: loading, the endless street (wrapping, leapfrogging, the reset after a
// jump, the reload one point back), drag, the tap rule, inertia, taps on fronts and cash, the
// sale arrow's shop position, pausing, the back key, the ambient loop and screenshots of every
// city.
#include "StreetFixture.h"
#include "data/Challenge.h"

using namespace streettest;

// Drives a whole street layer much as a player does and reads the result from its nodes.
// openStreet() gives a loaded street, touches go in through the director, and runFor() lets time
// pass for inertia, walkers, cash notes and reloads. Much of the arithmetic rests on one relation:
// the segments move at 0.4 of the parallax node, so a place in the window is 0.4 times the node's
// x plus the segment's x plus the place inside it. Clearing the street drops its segments, so
// pointers to them must be fetched again after a rebuild.
class StreetLayerTest : public StreetTest {};

TEST_F(StreetLayerTest, TheShellShowsTheStreetForACity) {
    app->dataManager->createPlayer("Ann", 1, 0);
    // With newCreate true the city map would open over this first street, and topScreenName()
    // would name the map instead.
    app->dataManager->getThePlayer()->newCreate = false;
    runGameScene();
    app->userChoseCity(cityNamed("Newyork"));
    runFor(1.5);
    ASSERT_TRUE(app->gameScene->street());
    EXPECT_EQ(app->gameScene->topScreenName(), "StreetLayer");
    auto* s = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isStreetLoaded());
    EXPECT_TRUE(s->getControlsOn());
    EXPECT_EQ(s->getSegments().size(), 2u);
    EXPECT_EQ(s->getBackgroundTiles().size(), 3u);
    // The first street starts one point to the left of the origin.
    EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), -1);
}

TEST_F(StreetLayerTest, FarDragsEitherWayNeverShowAGap) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    float W = engine::Director::getInstance().getWinSize().width;
    for (float dx : {-300.0f, 300.0f}) {
        // Twelve drags add up to 3600 points of finger travel before the flings, first to the left
        // and then to the right. Coverage is checked after each one, so a gap that opens at a
        // single leapfrog is caught where it happens.
        for (int i = 0; i < 12; ++i) {
            drag(dx);
            runFor(1);  // the fling runs out
            float left = viewLeftInSegments();
            ASSERT_TRUE(segmentsCover(s, left, W)) << "drag " << dx << " #" << i << " view at " << left;
            // The window's left edge in the band's own coordinates: the band is shifted by
            // kBandRatio times the node's x, so the sign turns round and a node at -1000 puts the
            // edge at 1000 * kBandRatio.
            float bandLeft = -StreetLayer::kBandRatio * s->getParallaxNode()->getPositionX();
            ASSERT_TRUE(tilesCover(s, bandLeft, W)) << "band, drag " << dx << " #" << i;
        }
    }
}

TEST_F(StreetLayerTest, AJumpPastBothHalvesResetsTheStreetToItsOrigin) {
    StreetLayer* s = openStreet("Milan");
    ASSERT_TRUE(s);
    // So far beyond both halves, moving one half behind the other once could not cover the window.
    // The street starts afresh instead: node at 0, first half at 0, second joined to its right
    // edge.
    s->getParallaxNode()->setPositionX(-1.0e6f);
    s->updateBuildingPositions();
    EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(s->getSegments()[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(s->getSegments()[1]->getPositionX(), static_cast<float>(s->getSegments()[0]->getWidth()));
    float W = engine::Director::getInstance().getWinSize().width;
    EXPECT_TRUE(segmentsCover(s, 0, W));
}

TEST_F(StreetLayerTest, AReloadShowsTheSamePlaceOnePointToTheLeft) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    drag(-250);
    runFor(2);
    float px = s->getParallaxNode()->getPositionX();
    float seg0 = s->getSegments()[0]->getPositionX();
    float seg1 = s->getSegments()[1]->getPositionX();
    s->clearStreet();
    EXPECT_FALSE(s->isStreetLoaded());
    EXPECT_TRUE(s->getSegments().empty());
    // A sub-screen may have hidden the money display; the rebuilt street shows it again.
    s->getMoneyMenu()->setVisible(false);
    s->getMoneyLabel()->setVisible(false);
    s->startReloadLayer();
    runFor(1.5);
    ASSERT_TRUE(s->isStreetLoaded());
    EXPECT_TRUE(s->getMoneyMenu()->isVisible());
    EXPECT_TRUE(s->getMoneyLabel()->isVisible());
    // Node and halves each step back by one: a node at -400 comes back at -401, and a half at 0
    // comes back at -1. The halves keep their distance, so the join stays closed.
    EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), px - 1);
    EXPECT_FLOAT_EQ(s->getSegments()[0]->getPositionX(), seg0 - 1);
    EXPECT_FLOAT_EQ(s->getSegments()[1]->getPositionX(), seg1 - 1);
}

TEST_F(StreetLayerTest, InertiaFallsFivePercentATickAndStopsAtOnePoint) {
    StreetLayer* s = openStreet("Hawaii");
    ASSERT_TRUE(s);
    s->setScrollVelocity({20, 0});
    float x = s->getParallaxNode()->getPositionX();
    float v = 20;
    int ticks = 0;
    // The cap of 200 ticks ends the loop should the speed never reach zero; the tick count below
    // then fails instead of the test hanging.
    while (s->getScrollVelocity().x != 0 && ticks < 200) {
        s->updateParralaxNode();
        // Each tick moves by the speed it started with and slows down afterwards, so the model
        // adds v before changing it.
        x += v;
        EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), x);
        // The limit applies to the speed just used, so one step below a point is still taken: tick
        // 59 moves about 1.02 and leaves 0.97, tick 60 moves 0.97 and sets the speed to zero.
        v = std::fabs(v) > 1 ? v * 0.95f : 0;
        EXPECT_NEAR(s->getScrollVelocity().x, v, 1e-4);
        ++ticks;
    }
    EXPECT_EQ(ticks, 60) << "20 * 0.95^59 is the last speed above one point";
    float stopped = s->getParallaxNode()->getPositionX();
    runFor(1);
    EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), stopped);

    // A fling keeps going after the finger lifts; a new touch stops it at once.
    drag(-200, 4);
    EXPECT_LT(s->getScrollVelocity().x, -1);
    float a = s->getParallaxNode()->getPositionX();
    runFor(0.1);
    EXPECT_LT(s->getParallaxNode()->getPositionX(), a);
    engine::Director::getInstance().dispatchTouchesBegan({{3, {10, 10}}});
    EXPECT_FLOAT_EQ(s->getScrollVelocity().x, 0);
    engine::Director::getInstance().dispatchTouchesCancelled({{3, {10, 10}}});
}

TEST_F(StreetLayerTest, FifteenPointsIsStillATapAndMoreNeverIs) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    StreetSegment* seg = s->getSegments()[0].get();
    engine::Sprite* front = seg->getShopFronts()[0].get();
    engine::Vec2 p = screentest::centreOf(front);
    auto& d = engine::Director::getInstance();
    struct Case {
        float move;
        bool taps;
    } cases[] = {{16, false}, {15, true}};
    // The 16-point case has to come first: the accepted tap switches the controls off and starts
    // opening the shop, after which further touches would prove nothing. The moves go upwards
    // because the street scrolls sideways, so the front stays under the finger.
    for (const Case& c : cases) {
        log.clear();
        d.dispatchTouchesBegan({{1, p}});
        d.dispatchTouchesMoved({{1, p + engine::Vec2(0, c.move)}});
        d.dispatchTouchesEnded({{1, p + engine::Vec2(0, c.move)}});
        // A front's tag is its shop's index in the current city's list, which is how the chosen
        // index leads to the current shop checked below.
        EXPECT_EQ(s->getChosenShopIndex() == front->getTag(), c.taps) << c.move;
        EXPECT_EQ(s->getControlsOn(), !c.taps) << c.move;
        EXPECT_FALSE(s->isDragging());
    }
    EXPECT_EQ(app->dataManager->getCurrentShop(),
              app->dataManager->getShopsForCurrentCity()[front->getTag()].get());
    runFor(1.5);
    EXPECT_NE(s->shopLayer, nullptr) << "the tap opens the shop window";
    EXPECT_FALSE(s->isStreetLoaded());
}

TEST_F(StreetLayerTest, TappingTheCashNotePaysOnce) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    runFor(90);
    StreetSegment* seg = nullptr;
    for (auto& sg : s->getSegments()) {
        engine::Vec2 at = screentest::centreOf(sg->getCashNote());
        engine::Size w = engine::Director::getInstance().getWinSize();
        if (sg->isCashAvailable() && at.x > 0 && at.x < w.width) seg = sg.get();
    }
    if (!seg) {
        // Bring a note into view: scroll so the first segment's note is at the window centre.
        seg = s->getSegments()[0].get();
        float want = engine::Director::getInstance().getWinSize().width / 2;
        float have = screentest::centreOf(seg->getCashNote()).x;
        // Segments move 0.4 points per point of the node, so the wanted shift on screen is divided
        // by 0.4: moving a note 80 points takes 200 points of the node.
        s->getParallaxNode()->setPositionX(s->getParallaxNode()->getPositionX() + (want - have) / 0.4f);
    }
    ASSERT_TRUE(seg->isCashAvailable());
    int before = app->dataManager->getThePlayer()->money;
    engine::Vec2 at = screentest::centreOf(seg->getCashNote());
    tap(at);
    int paid = app->dataManager->getThePlayer()->money - before;
    EXPECT_GE(paid, 10);
    EXPECT_LE(paid, 13);
    tap(at);
    EXPECT_EQ(app->dataManager->getThePlayer()->money - before, paid);
    EXPECT_EQ(s->getChosenShopIndex(), -1) << "the note's tap does not reach the front behind it";
}

TEST_F(StreetLayerTest, TheCashPickUpThatMeetsTheCashChallengePaysItsRewardWithAPopup) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    DataManager& dm = *app->dataManager;
    ASSERT_FALSE(dm.getStartedChallenges().empty());
    // One more note finishes the day's cash challenge.
    Challenge* cash = nullptr;
    for (auto& c : dm.getStartedChallenges())
        if (c->challengeType == kChallengeCashDrop) cash = c.get();
    // The started challenges may not include a cash one. The first is then turned into one, so the
    // test does not depend on which are there; the list was checked for being non-empty above.
    if (!cash) {
        cash = dm.getStartedChallenges().front().get();
        cash->challengeType = kChallengeCashDrop;
    }
    cash->startViewed = true;
    cash->cashDropTarget = 3;
    cash->cashDropCurrent = 2;
    runFor(90);
    StreetSegment* seg = s->getSegments()[0].get();
    ASSERT_TRUE(seg->isCashAvailable());
    float want = engine::Director::getInstance().getWinSize().width / 2;
    float have = screentest::centreOf(seg->getCashNote()).x;
    s->getParallaxNode()->setPositionX(s->getParallaxNode()->getPositionX() + (want - have) / 0.4f);
    // Pausing clears the scroll speed and stops the walkers, while taps still get through, so the
    // note stays where it was just placed.
    s->pause();
    int before = dm.getThePlayer()->money;
    tap(screentest::centreOf(seg->getCashNote()));
    EXPECT_TRUE(cash->complete);
    EXPECT_EQ(cash->cashDropCurrent, 3);
    int gained = dm.getThePlayer()->money - before;
    EXPECT_GE(gained, 10 + cash->reward);
    EXPECT_LE(gained, 13 + cash->reward);
    ASSERT_TRUE(s->getPopup()) << "the challenge's reward popup";
    EXPECT_FALSE(s->getControlsOn());
    EXPECT_EQ(s->getDisplayedMoney(), dm.getThePlayer()->money) << "shown at once, not counted up";
    // Closing the popup gives the controls back for the second tap, and resuming lets the segment
    // bring out another note during the wait.
    s->popupCloseButtonPressed();
    s->resume();
    runFor(90);
    ASSERT_TRUE(seg->isCashAvailable());
    {
        // Past the target a pick-up pays only the note.
        s->pause();
        have = screentest::centreOf(seg->getCashNote()).x;
        s->getParallaxNode()->setPositionX(s->getParallaxNode()->getPositionX() + (want - have) / 0.4f);
        before = dm.getThePlayer()->money;
        tap(screentest::centreOf(seg->getCashNote()));
        EXPECT_LE(dm.getThePlayer()->money - before, 13);
        EXPECT_FALSE(s->getPopup());
    }
}

TEST_F(StreetLayerTest, TheShopPositionFollowsTheScroll) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    const auto& shops = app->dataManager->getShopsForCurrentCity();
    ASSERT_GE(shops.size(), 3u);
    for (float px : {-1.0f, -500.0f}) {
        s->getParallaxNode()->setPositionX(px);
        // Setting the node by hand may call for the halves to change places, so this runs before
        // the segment's x is read. At -500 the scroll adds 0.4 * -500 = -200 to the position.
        s->updateBuildingPositions();
        StreetSegment* seg1 = s->getSegments()[1].get();
        engine::Sprite* front = seg1->getShopFronts()[0].get();
        engine::Vec2 want(
            front->getPositionX() + 0.4f * px + seg1->getPositionX() + front->getContentSize().width / 2,
            front->getPositionY());
        engine::Vec2 got = s->getRelativePositionOfShop(shops[front->getTag()].get());
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        // That is the front's centre in the window.
        EXPECT_NEAR(got.x, screentest::centreOf(front).x, 0.01f);
    }
    Shop stranger;
    stranger.name = "Nowhere";
    EXPECT_EQ(s->getRelativePositionOfShop(&stranger), engine::Vec2());
}

// The coverage dump-state reports is read from the nodes: a segment pulled away or a street
// moved off the window shows up as not covering it.
TEST_F(StreetLayerTest, TheViewCoverageReportSeesAGapOrAStreetOffTheWindow) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    float W = engine::Director::getInstance().getWinSize().width;
    // Both helpers ask for a new report on every call, so each check sees the nodes as the lines
    // before it left them.
    auto covers = [&](const char* key) { return s->describeViewCoverage().find(key)->asBool(); };
    auto number = [&](const char* key) { return s->describeViewCoverage().find(key)->asDouble(); };
    EXPECT_TRUE(covers("segmentsCoverView"));
    EXPECT_TRUE(covers("tilesCoverView"));
    // The segment layer moves at 0.4 of the parallax node.
    float shift = StreetLayer::kSegmentRatio * s->getParallaxNode()->getPositionX();
    // Either half can be the left one, since they change places as the street scrolls, so the
    // smaller x counts. The right end is both widths further on as long as the halves are joined.
    float left = std::min(s->getSegments()[0]->getPositionX(), s->getSegments()[1]->getPositionX()) + shift;
    EXPECT_NEAR(number("segmentsMinX"), left, 0.01);
    EXPECT_NEAR(number("segmentsMaxX"),
                left + s->getSegments()[0]->getWidth() + s->getSegments()[1]->getWidth(), 0.01);

    // A hole in the middle of the window between the two halves.
    StreetSegment* first = s->getSegments()[0].get();
    StreetSegment* second = s->getSegments()[1].get();
    // In segment coordinates with W = 480 the first half ends at 241 and the second starts at 260:
    // a hole of 19 points, far over the half point that is let through.
    first->setPositionX(W / 2 - static_cast<float>(first->getWidth()) + 1);
    second->setPositionX(W / 2 + 20);
    EXPECT_FALSE(covers("segmentsCoverView"));
    // Joined again, but the whole street starts inside the window.
    second->setPositionX(first->getPositionX() + static_cast<float>(first->getWidth()));
    EXPECT_TRUE(covers("segmentsCoverView"));
    // The halves are joined but begin a quarter in, which leaves about the first 120 of 480 points
    // bare; being joined is not enough to cover the window.
    first->setPositionX(W / 4);
    second->setPositionX(W / 4 + static_cast<float>(first->getWidth()));
    EXPECT_FALSE(covers("segmentsCoverView"));
    EXPECT_NEAR(number("segmentsMinX"), W / 4 + shift, 0.01);

    // The band's tiles all moved past the right edge.
    for (auto& tile : s->getBackgroundTiles()) tile->setPositionX(tile->getPositionX() + 4 * W);
    EXPECT_FALSE(covers("tilesCoverView"));
}

TEST(StreetCoverage, ReachStopsAtTheFirstGapWiderThanHalfAPoint) {
    struct Case {
        std::vector<std::pair<float, float>> spans;
        // Here from is the edge to cover from and reach the furthest point covered without a
        // break; a reach equal to from means nothing covers the edge.
        float from, reach;
    } cases[] = {
        {{}, 0, 0},
        {{{-10, 100}}, 0, 100},
        {{{50, 100}}, 0, 0},                          // nothing starts at the edge
        {{{100, 300}, {-5, 100.4f}}, 0, 300},         // order does not matter; 0.4 overlap gap is no gap
        {{{-5, 100}, {100.6f, 300}}, 0, 100},         // 0.6 is a gap
        {{{-5, 400}, {10, 20}, {390, 500}}, 0, 500},  // spans inside others
    };
    // In the last case the span 10 to 20 must not pull the reach back from 400, or the one
    // starting at 390 would look cut off and 500 would not be reached.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(StreetLayer::reachWithoutGap(c.spans, c.from), c.reach);
}

TEST_F(StreetLayerTest, PausingStopsWalkersAndResumingRestartsThem) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    engine::Sprite* walker = s->getSegments()[0]->getWalkers()[0].get();
    s->setScrollVelocity({10, 0});
    s->pause();
    EXPECT_FLOAT_EQ(s->getScrollVelocity().x, 0);
    float x = walker->getPositionX();
    runFor(2);
    EXPECT_FLOAT_EQ(walker->getPositionX(), x);
    s->resume();
    runFor(2);
    EXPECT_NE(walker->getPositionX(), x);
}

TEST_F(StreetLayerTest, TheBackKeyOnTheBareStreetAsksToQuit) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->getPopup());
    // With no screen or popup open the key raises the quit question, which takes the controls;
    // with the city map open the same key only closes the map.
    s->doBackKeyAction();
    EXPECT_TRUE(log.contains("#KEY_CLICK_DB: doBackKeyAction (street layer)"));
    EXPECT_TRUE(s->getPopup());
    EXPECT_FALSE(s->getControlsOn());
}

TEST_F(StreetLayerTest, TheAmbientLoopRepeatsAtTheCitysInterval) {
    struct Case {
        const char* city;
        const char* file;
        float interval;
    } cases[] = {{"Paris", "paris_street_loop.ogg", 7.5f}, {"Newyork", "newyork_street_loop.ogg", 10.5f}};
    for (const Case& c : cases) {
        StreetLayer* s = openStreet(c.city);
        ASSERT_TRUE(s);
        auto count = [&] {
            int n = 0;
            for (auto& call : audio->callsOf("playEffect")) n += call.file == c.file;
            return n;
        };
        int start = count();
        EXPECT_GE(start, 1) << c.city;
        // The extra 0.1 s lets the third repeat fall inside the wait: for Paris three intervals of
        // 7.5 s are 22.5 s and the run lasts 22.6 s, well before a fourth at 30 s.
        runFor(c.interval * 3 + 0.1);
        EXPECT_EQ(count() - start, 3) << c.city;
        s->stopStreetSoundLoop();
        runFor(c.interval * 2);
        EXPECT_EQ(count() - start, 3) << c.city << " after stopping";
        s->removeFromParent();
    }
    int effect = 0;
    float interval = 0;
    EXPECT_FALSE(StreetLayer::ambientLoopForCity("Tokyo", effect, interval));
}

TEST_F(StreetLayerTest, EveryCityStreetAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        for (const auto& c : app->dataManager->getCitiesForWorld()) {
            StreetLayer* s = openStreet(c->name);
            ASSERT_TRUE(s && s->isStreetLoaded()) << c->name;
            runFor(3);
            float W = size.width;
            EXPECT_TRUE(segmentsCover(s, viewLeftInSegments(), W)) << c->name;
            // Fronts stand at 86 in the base layout, and the conversion gives the matching height
            // for the window in use, so one check serves both sizes.
            for (const auto& seg : s->getSegments())
                for (const auto& f : seg->getShopFronts())
                    EXPECT_FLOAT_EQ(f->getPositionY(), GameApp::convertToiPadFloat(86)) << c->name;
            EXPECT_FALSE(screenshot("street_" + c->name + "_" + windowName()).empty());
            // Six tenths of the width, so the drag scales with the window: 288 points of 480,
            // 614.4 of 1024.
            drag(-size.width * 0.6f);
            runFor(2);
            EXPECT_TRUE(segmentsCover(s, viewLeftInSegments(), W)) << c->name << " after a drag";
            EXPECT_FALSE(screenshot("street_" + c->name + "_" + windowName() + "_dragged").empty());
            s->removeFromParent();
        }
    }
}

TEST_F(StreetLayerTest, ANewPlayersFirstStreetOpensTheMapOnceAndPausesUnderIt) {
    app->dataManager->createPlayer("Ann", 1, 0);
    runGameScene();
    // Set before the city is chosen, so that it is in place when the street opens; this is the
    // flag the shell test switches off to keep the map away.
    app->dataManager->getThePlayer()->newCreate = true;
    app->userChoseCity(cityNamed("Paris"));
    runFor(1.5);
    auto* s = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->citySelectLayer) << "the first street opens the map";
    EXPECT_EQ(s->topScreenName(), "CitySelectLayer");
    EXPECT_TRUE(s->isPaused());
    engine::Sprite* walker = s->getSegments()[0]->getWalkers()[0].get();
    float x = walker->getPositionX();
    runFor(1);
    EXPECT_FLOAT_EQ(walker->getPositionX(), x) << "walkers wait under the map";

    // The back key closes the map (not the quit question); the street goes on and the map does
    // not come back.
    s->doBackKeyAction();
    runFor(2);
    EXPECT_FALSE(s->citySelectLayer);
    EXPECT_FALSE(s->getPopup());
    EXPECT_FALSE(s->isPaused());
    EXPECT_TRUE(s->getControlsOn());
    EXPECT_NE(walker->getPositionX(), x);
    runFor(1);
    EXPECT_FALSE(s->citySelectLayer);
}

TEST_F(StreetLayerTest, TheChallengeScreenClearsTheStreetAndItsLeaveRebuildsIt) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    // Scrolled away from the start, so that a return to px - 1 cannot be mistaken for a fresh
    // street at -1.
    drag(-200);
    runFor(2);
    float px = s->getParallaxNode()->getPositionX();
    s->showChallengeLayer();
    ASSERT_TRUE(s->challengeLayer);
    EXPECT_FALSE(s->isStreetLoaded());
    EXPECT_EQ(s->topScreenName(), "ChallengeLayer");
    runFor(1.5);
    EXPECT_FALSE(s->getControlsOn()) << "the street stays off under the challenge screen";
    s->userLeftChallenge();
    runFor(1.5);
    EXPECT_FALSE(s->challengeLayer);
    EXPECT_TRUE(log.contains("StreetLayer: removing _challengeLayer"));
    ASSERT_TRUE(s->isStreetLoaded());
    EXPECT_FLOAT_EQ(s->getParallaxNode()->getPositionX(), px - 1);
    // Fetched from the new segments; one taken before the challenge screen would belong to the
    // cleared street.
    engine::Sprite* walker = s->getSegments()[0]->getWalkers()[0].get();
    float x = walker->getPositionX();
    runFor(1);
    EXPECT_NE(walker->getPositionX(), x) << "the rebuilt street moves";
}

TEST_F(StreetLayerTest, ATicketTapCollectsOnlyTheTicketEvenOverTheCash) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    runFor(90);
    StreetSegment* seg = s->getSegments()[0].get();
    ASSERT_TRUE(seg->isCashAvailable());
    engine::Sprite* ticket = seg->addTicketForWalker(0);
    // Freeze the street and put the ticket on the cash note, the note in the window's middle.
    s->pause();
    ticket->setPosition(seg->getCashNote()->getPosition());
    float want = engine::Director::getInstance().getWinSize().width / 2;
    float have = screentest::centreOf(seg->getCashNote()).x;
    s->getParallaxNode()->setPositionX(s->getParallaxNode()->getPositionX() + (want - have) / 0.4f);
    s->resume();
    s->pause();
    int money = app->dataManager->getThePlayer()->money;
    engine::Vec2 at = screentest::centreOf(seg->getCashNote());
    engine::Director::getInstance().dispatchTouchesBegan({{1, at}});
    engine::Director::getInstance().dispatchTouchesEnded({{1, at}});
    // The ticket wins over the cash, and taking it ends the tap: the ticket vanishes, one voucher
    // is added, and neither the note nor the front behind it reacts.
    EXPECT_FALSE(ticket->isVisible());
    EXPECT_EQ(app->dataManager->getThePlayer()->money, money) << "the cash under the ticket stays";
    EXPECT_TRUE(seg->isCashAvailable());
    EXPECT_EQ(app->dataManager->getVouchers().size(), 1u);
    ASSERT_TRUE(s->getPopup()) << "the voucher popup";
    EXPECT_FALSE(s->getControlsOn());
    EXPECT_EQ(s->getChosenShopIndex(), -1);
}

TEST_F(StreetLayerTest, ADragCutShortByAPopupDoesNotSwallowTheNextTap) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    engine::Sprite* front = s->getSegments()[0]->getShopFronts()[0].get();
    engine::Vec2 p = screentest::centreOf(front);
    auto& d = engine::Director::getInstance();
    // An upward drag (the street stays put) while a popup comes up and takes the controls.
    d.dispatchTouchesBegan({{1, p}});
    d.dispatchTouchesMoved({{1, p + engine::Vec2(0, 40)}});
    ASSERT_TRUE(s->isDragging());
    s->showRewardPopup("Work_Finished", "Work_Finished_Text_NoMoney", "OK", 10);
    // With the controls off the layer may not act on the finger lifting, so the drag flag cannot
    // be left to the touch end; it has to be clear once the popup is closed. Were it still set,
    // the next touch would count as a drag and not open the shop.
    s->setControlsOn(false);
    d.dispatchTouchesEnded({{1, p + engine::Vec2(0, 40)}});
    s->popupCloseButtonPressed();
    EXPECT_FALSE(s->isDragging());
    ASSERT_TRUE(s->getControlsOn());
    d.dispatchTouchesBegan({{2, p}});
    d.dispatchTouchesEnded({{2, p}});
    EXPECT_EQ(s->getChosenShopIndex(), front->getTag()) << "the first tap after the popup opens the shop";
}

TEST_F(StreetLayerTest, SoundComingBackLeavesAClearedStreetQuietUntilItsRebuild) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    auto plays = [&] {
        int n = 0;
        for (auto& call : audio->callsOf("playEffect")) n += call.file == "paris_street_loop.ogg";
        return n;
    };
    s->clearStreet();
    int start = plays();
    // The application's sound resumes while a shop or the wardrobe covers the street.
    s->restartAmbientSound();
    // Sixteen seconds hold two full 7.5 s Paris intervals, so a loop running under the sub-screen
    // would show up in the count.
    runFor(16);
    EXPECT_EQ(plays(), start) << "no street ambience inside a sub-screen";
    s->startReloadLayer();
    runFor(1.5);
    EXPECT_GT(plays(), start) << "the rebuilt street has its loop again";
    // On the street itself the resumed sound restarts the loop at once.
    s->stopAmbientSound();
    // No time passes between the two counts, so the one extra play is the restart itself and not
    // an interval running out.
    int before = plays();
    s->restartAmbientSound();
    EXPECT_EQ(plays(), before + 1);
}
