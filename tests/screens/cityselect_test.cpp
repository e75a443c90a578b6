// The city map: its pieces (plane, "new" badges, buttons at their places), closing by the current
// city, the back button, a tap beside the map and the back key, travelling with analytics, More
// Games behind the gate, and pictures at both layouts. The map sits on a stand-in street as the
// street opens it, so the routes back through the application are exercised too.
#include "LayoutChecks.h"
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "street/CitySelectLayer.h"

using namespace screentest;

namespace {

// A street that holds the map over itself and records what the shell forwards to it.
class MapStreet : public engine::Layer, public StreetRoutes {
  public:
    // The call is counted before the map is looked at, so a repeated close still shows up in the
    // count. The layer is taken off its parent while the reference below still holds it, and only
    // then is the reference dropped; in the other order there would be no pointer left to remove
    // it through. From then on openCitySelect returns null and topScreenName answers
    // "StreetLayer".
    void userLeftCitySelect() override {
        ++leftMap;
        if (map) {
            map->removeFromParent();
            map = nullptr;
        }
    }
    void userLeftSettings() override {}
    void userLeftWardrobe() override {}
    void userLeftChallenge() override {}
    void userLeftPhotoshoot() override {}
    void userLeftShop() override {}
    void userTransferedFromWardrobeToPhotoshoot() override {}
    void userTransferedFromPhotoshootToWardrobe() override {}
    void userLeftExclusive() override {}
    void updateMoneyHUD(bool) override {}
    void stopAmbientSound() override {}
    void restartAmbientSound() override {}
    void screenshotSaveFinished(bool) override {}
    void screenshotEmailFinished(int) override {}
    // Hands out the map that a test has already placed here and builds none, so it is null while
    // the map is closed.
    RoutedScreen* openCitySelect() override { return map.get(); }
    void rebuildForPurchaseAnswer() override {}
    void showPurchaseAnswer(int, int) override {}
    void showPurchaseRequestRefused() override {}
    void showVideoReward(int) override {}
    std::string topScreenName() const override { return map ? "CitySelectLayer" : "StreetLayer"; }

    // A reference of the street's own, besides the one from the node tree. Tests read it as the
    // sign of whether the map is open.
    engine::RefPtr<CitySelectLayer> map;
    int leftMap = 0;
};

// Swaps the maker of streets for one that builds a MapStreet and notes the city asked for. A
// journey is therefore visible as a new entry in streetCities, and its absence as an empty list.
class CitySelectTest : public ScreenTest {
  public:
    void SetUp() override {
        ScreenTest::SetUp();
        // The makers outlive a single test, and the one installed below captures this fixture.
        // TearDown has to put the old one back, or a later street would be built through a dead
        // pointer.
        savedStreet = screenMakers().street;
        screenMakers().street = [this](int city) -> engine::RefPtr<engine::Layer> {
            streetCities.push_back(city);
            auto s = engine::make<MapStreet>();
            s->init();
            // Follows the newest street. The pointer owns nothing; the returned reference passes
            // ownership on to whoever asked for the street.
            street = s.get();
            return s;
        };
        ASSERT_GT(app->dataManager->createPlayer("Amy", 0, 0), 0);
        // City 2 is the current city in these tests: its button closes the map instead of
        // travelling, and the plane and the pin are expected on it.
        app->dataManager->userChoseCity(2);
        app->dataManager->setLastVisitedCity(2);
        runGameScene();
        app->gameScene->setupForCity(2);
        // Building the first street has already put an entry in the list. It is cleared so that
        // anything found there later comes from a journey made by the test.
        streetCities.clear();
        ASSERT_NE(street, nullptr);
    }
    void TearDown() override {
        screenMakers().street = savedStreet;
        ScreenTest::TearDown();
    }
    Player* player() { return app->dataManager->getThePlayer(); }

    // The map as the street opens it over itself.
    CitySelectLayer* open(bool firstVisit) {
        // The street takes its reference before the map becomes its child, just as
        // userLeftCitySelect expects to find it. The tick with a zero step runs one frame without
        // moving time on.
        street->map = CitySelectLayer::makeDefault(firstVisit);
        EXPECT_TRUE(street->map);
        street->addChild(street->map, 50);
        engine::Director::getInstance().tick(0);
        return street->map.get();
    }
    // City buttons carry the city's index as their tag. The map is a candidate in the same search,
    // so it is ruled out by pointer in case its own tag equals a city number. The result is null
    // when no button has the tag.
    engine::MenuItem* cityButton(CitySelectLayer* map, int city) {
        for (engine::MenuItem* m : findAll<engine::MenuItem>(map->map))
            if (m->getTag() == city && m != map->map) return m;
        return nullptr;
    }
    static bool hasBadge(engine::Node* button) {
        return button && button->getChildByTag(CitySelectLayer::kNewBadgeTag);
    }
    // A point on the map that is on none of its buttons.
    static engine::Vec2 bareMapPoint(CitySelectLayer* map) {
        // Probes a grid from a tenth of the map's size upwards in steps of a twentieth, row by
        // row, and returns the first point that no button contains. On a map of 400 by 200 the
        // first probe is (40, 20) and the next (60, 20). Points are tested in world space because
        // taps are given there.
        auto items = findAll<engine::MenuItem>(map->map);
        engine::Size m = map->map->getContentSize();
        for (float fy = 0.1f; fy < 0.9f; fy += 0.05f)
            for (float fx = 0.1f; fx < 0.9f; fx += 0.05f) {
                engine::Vec2 p = map->map->convertToWorldSpace(engine::Vec2(fx * m.width, fy * m.height));
                bool onButton = false;
                // The map is left out here, since it contains every probed point and would make
                // each of them look taken.
                for (engine::MenuItem* it : items)
                    if (it != map->map && it->containsWorldPoint(p)) onButton = true;
                if (!onButton) return p;
            }
        return map->map->convertToWorldSpace(engine::Vec2(0, 0));
    }

    std::function<engine::RefPtr<engine::Layer>(int)> savedStreet;
    std::vector<int> streetCities;
    MapStreet* street = nullptr;
};

}  // namespace

TEST_F(CitySelectTest, AnalyticsNamesFollowTheWorldOrder) {
    const char* expected[] = {"PARIS", "HAWAII", "NEWYORK", "MILAN", "XMAS", "HOLLYWOOD", "TOKYO", "RIO"};
    // The index is the city's number in the world, so the order of the expected names matters. The
    // two checks after the loop sit just outside both ends, at 8 and -1.
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(CitySelectLayer::analyticsNameForCity(i), expected[i]);
    EXPECT_STREQ(CitySelectLayer::analyticsNameForCity(8), "UNKNOWN");
    EXPECT_STREQ(CitySelectLayer::analyticsNameForCity(-1), "UNKNOWN");
}

TEST_F(CitySelectTest, FirstVisitHasNoPlaneAndBadgesTheUnseenCities) {
    CitySelectLayer* map = open(true);
    ASSERT_NE(map->map, nullptr);
    // City 0 is a real city, so "nothing chosen yet" needs a value outside the indices.
    EXPECT_EQ(map->chosenCity, -1);
    EXPECT_TRUE(map->controlsOn);
    EXPECT_EQ(map->map->getChildByTag(CitySelectLayer::kPlaneTag), nullptr);
    EXPECT_NE(findLabel(map, text("CitySelect_Title")), nullptr);
    EXPECT_EQ(countLabels(map, text("More_Games")), 2);  // with its shadow
    const auto& cities = app->dataManager->getCitiesForWorld();
    ASSERT_EQ(cities.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        engine::MenuItem* b = cityButton(map, i);
        ASSERT_NE(b, nullptr) << i;
        // This player has seen no welcome yet, and still only cities 6 and 7 carry a badge; the
        // six others must have none.
        EXPECT_EQ(hasBadge(b), i == 6 || i == 7) << i;
    }
    // Buttons hang from their top-left corner at their place on the map.
    const float places[][2] = {{0.48f, 0.73f}, {0.05f, 0.44f}, {0.26f, 0.521f}, {0.5f, 0.52f},
                               {0.34f, 0.84f}, {0.13f, 0.69f}, {0.83f, 0.5f},   {0.36f, 0.266f}};
    // The corner is taken in the button's own space, where y grows upwards and the top is at its
    // height, then carried through world space into the map's. That makes the check independent of
    // the button's anchor and scale. City 0 should come out at 48% of the map's width and 73% of
    // its height, give or take one percent.
    for (int i = 0; i < 8; ++i) {
        engine::MenuItem* b = cityButton(map, i);
        engine::Vec2 topLeft =
            map->map->convertToNodeSpace(b->convertToWorldSpace(engine::Vec2(0, b->getContentSize().height)));
        engine::Vec2 f = fractionOf(map->map, topLeft);
        EXPECT_NEAR(f.x, places[i][0], 0.01f) << i;
        EXPECT_NEAR(f.y, places[i][1], 0.01f) << i;
    }
}

TEST_F(CitySelectTest, PlaneMarksTheCurrentCityAndSeenWelcomesLoseTheirBadge) {
    // Marked before the map is built, so that the new map can leave out city 6's badge while city
    // 7 keeps its own.
    app->dataManager->userSeenCityPopup(6);
    CitySelectLayer* map = open(false);
    engine::Node* plane = map->map->getChildByTag(CitySelectLayer::kPlaneTag);
    ASSERT_NE(plane, nullptr);
    engine::MenuItem* ny = cityButton(map, 2);
    engine::Vec2 corner =
        map->map->convertToNodeSpace(ny->convertToWorldSpace(engine::Vec2(0, ny->getContentSize().height)));
    // The plane sits 0.8 of the button's size to the right of and below its top-left corner. For a
    // 50 by 40 button with its corner at (100, 200) that is (140, 168).
    EXPECT_NEAR(plane->getPositionX(), corner.x + 0.8f * ny->getContentSize().width, 0.5f);
    EXPECT_NEAR(plane->getPositionY(), corner.y - 0.8f * ny->getContentSize().height, 0.5f);
    EXPECT_FALSE(hasBadge(cityButton(map, 6)));
    EXPECT_TRUE(hasBadge(cityButton(map, 7)));
}

TEST_F(CitySelectTest, BeforeHerFirstFlightAPinStandsOnTheCityThePlayerIsIn) {
    for (bool firstVisit : {true, false}) {
        SCOPED_TRACE(firstVisit ? "first visit" : "later visit");
        CitySelectLayer* map = open(firstVisit);
        auto* pin = dynamic_cast<engine::Sprite*>(map->map->getChildByTag(CitySelectLayer::kHereTag));
        if (!firstVisit) {
            EXPECT_EQ(pin, nullptr) << "the plane marks the city after a flight";
        } else {
            ASSERT_NE(pin, nullptr);
            EXPECT_NE(pin->getTexture(), nullptr);
            // Button and pin may have different parents, so both are compared as world boxes.
            engine::Rect ny = worldBox(cityButton(map, 2)), at = worldBox(pin);
            EXPECT_NEAR(at.midX(), ny.midX(), 0.5f) << "centred over the current city";
            EXPECT_LT(at.minY(), ny.maxY()) << "its tip on the button";
            EXPECT_GT(at.maxY(), ny.maxY()) << "standing above it";
            EXPECT_GT(pin->numberOfRunningActions(), 0u) << "it bobs to draw the eye";
        }
        // Closes the map by the street's own route, so the second pass opens its map over an empty
        // street.
        street->userLeftCitySelect();
    }
}

TEST_F(CitySelectTest, CurrentCityBackButtonOutsideTapAndBackKeyCloseWithoutTravel) {
    struct Case {
        const char* name;
        // The fixture and the map come in as arguments because each case opens a new map after the
        // table has been built.
        std::function<void(CitySelectTest*, CitySelectLayer*)> close;
    };
    const Case cases[] = {
        {"current city", [](CitySelectTest* t, CitySelectLayer* m) { tap(t->cityButton(m, 2)); }},
        {"back button",
         [](CitySelectTest*, CitySelectLayer* m) { tap(findItem(m->map, CitySelectLayer::kBackTag)); }},
        {"beside the map", [](CitySelectTest*, CitySelectLayer*) { tap(engine::Vec2(3, 3)); }},
        {"back key", [](CitySelectTest*, CitySelectLayer* m) { m->doBackKeyAction(); }},
    };
    for (const Case& c : cases) {
        log.clear();
        // All cases share one street and its count keeps growing, so each one is measured as a
        // difference of one.
        int before = street->leftMap;
        CitySelectLayer* map = open(false);
        // Closing makes the street drop its reference, so the local map pointer must not be used
        // after this call.
        c.close(this, map);
        EXPECT_EQ(street->leftMap, before + 1) << c.name;
        EXPECT_EQ(street->map, nullptr) << c.name;
        // The same wait in which a chosen city's street gets built in the Rio test, so an empty
        // list afterwards really means that no journey started.
        runFor(1.2);
        EXPECT_TRUE(streetCities.empty()) << c.name;
        EXPECT_FALSE(log.contains("city_select")) << c.name;
        EXPECT_EQ(player()->lastVisitedCity, 2) << c.name;
    }
}

TEST_F(CitySelectTest, TappingTheMapItselfDoesNothing) {
    CitySelectLayer* map = open(false);
    // The point lies inside the map but off its buttons, unlike the tap at (3, 3) that closes it
    // from outside.
    tap(bareMapPoint(map));
    runFor(1.0);
    EXPECT_EQ(street->leftMap, 0);
    EXPECT_NE(street->map, nullptr);
    EXPECT_TRUE(streetCities.empty());
}

TEST_F(CitySelectTest, ChoosingRioSendsAnalyticsAndTravelsAfterTheCurtain) {
    CitySelectLayer* map = open(false);
    tap(cityButton(map, 7));
    EXPECT_EQ(map->chosenCity, 7);
    EXPECT_FALSE(map->controlsOn);
    // The parameter first (resetting earlier ones), then the event that carries it.
    auto& lines = log.lines();
    // Both searches keep iterators into the log's own lines, so they are compared before the next
    // tap can add to the log.
    auto param = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("key=CHOSEN_CITY, value=RIO reset: 1") != std::string::npos;
    });
    auto event = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("tracking event city_select, withParams: 1") != std::string::npos;
    });
    ASSERT_NE(param, lines.end());
    ASSERT_NE(event, lines.end());
    EXPECT_LT(param - lines.begin(), event - lines.begin());
    EXPECT_TRUE(streetCities.empty());  // not before the curtain has closed
    tap(cityButton(map, 3));            // a second choice during the transition is ignored
    runFor(1.2);
    // Exactly one street: the tap on city 3 must neither replace the journey to 7 nor add a second
    // one.
    ASSERT_EQ(streetCities.size(), 1u);
    EXPECT_EQ(streetCities[0], 7);
    EXPECT_EQ(player()->lastVisitedCity, 7);
    EXPECT_EQ(app->dataManager->getCurrentCity()->name, "Rio");
}

TEST_F(CitySelectTest, MoreGamesGoesThroughTheGateAndReportsNoNetwork) {
    CitySelectLayer* map = open(false);
    tap(findItem(map->map, CitySelectLayer::kMoreGamesTag));
    ASSERT_NE(map->getParentalGate(), nullptr);
    EXPECT_EQ(map->gateAction, TrendoraLayer::GateMoreGames);
    // The answer is set before the gate passes, because the popup is expected straight after the
    // success call with no frame run in between.
    host->answer("reachabilityTest", HostValue{false});
    // Called directly in place of solving the question; the gate's own tests cover the typing.
    map->parentalGateSuccceded();
    EXPECT_TRUE(log.contains("#DBG_PARENTAL: cityselect parental gate succeeded"));
    ASSERT_NE(map->getPopup(), nullptr);
    EXPECT_NE(findLabel(map->getPopup(), text("No_Internet")), nullptr);
    EXPECT_FALSE(map->controlsOn);
    map->popupCloseButtonPressed();
    EXPECT_TRUE(map->controlsOn);
    EXPECT_NE(street->map, nullptr);  // the map stays open

    // Second round with the network present: the same button and gate now lead to the host's More
    // Games page and no popup.
    tap(findItem(map->map, CitySelectLayer::kMoreGamesTag));
    host->answer("reachabilityTest", HostValue{true});
    map->parentalGateSuccceded();
    EXPECT_EQ(map->getPopup(), nullptr);
    EXPECT_TRUE(log.contains("showChartBoostMoreApps: Game Screen"));
}

TEST_F(CitySelectTest, Screenshots) {
    for (auto size :
         {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480), engine::Size(1024, 768)}) {
        for (bool firstVisit : {false, true}) {
            // The window is sized before the scene is made, so the layout is worked out for that
            // size. Setting up the city builds a fresh street, which the street pointer then
            // follows.
            useWindow(size.width, size.height);
            runGameScene();
            app->gameScene->setupForCity(2);
            CitySelectLayer* map = open(firstVisit);
            engine::MenuItem* more = findItem(map->map, CitySelectLayer::kMoreGamesTag);
            ASSERT_NE(more, nullptr);
            // The shadow is a label as well, so it has to fit inside the button along with the
            // text, with no tolerance.
            for (engine::Label* caption : findAll<engine::Label>(more))
                EXPECT_TRUE(inside(inkBox(caption), worldBox(more), 0.0f))
                    << windowName() << ": the caption runs off its button " << str(inkBox(caption));
            std::string path =
                screenshot(std::string(firstVisit ? "cityselect_first_" : "cityselect_") + windowName());
            ASSERT_FALSE(path.empty());
            EXPECT_GT(std::filesystem::file_size(path), 4000u);
        }
    }
}
