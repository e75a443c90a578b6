// The street inside the game scene, reached through the application's routes: the back key's
// order over the open sub-screens, the challenge screen opening by itself for a new set, and the
// wardrobe, photoshoot and settings opened over the street.
#include "StreetFixture.h"
#include "avatar/PhotoshootLayer.h"
#include "avatar/WardrobeLayer.h"
#include "data/Challenge.h"
#include "street/ChallengeLayer.h"
#include "ui/SettingsLayer.h"

using namespace streettest;

namespace {

// Adds to StreetTest one helper that reaches the street by the game scene and the city choice, so
// the tests below drive it as a layer of the running app. The inherited `street` pointer is
// borrowed from the scene's current layer and is good only while that scene lives.
class StreetRoutesTest : public StreetTest {
  protected:
    // Returns null when the current layer is not a StreetLayer or has not finished loading, which
    // is why callers wrap it in ASSERT_TRUE. A player is created only if there is none, so
    // repeated calls in one test carry on with the same player.
    StreetLayer* openGameStreet(const std::string& cityName) {
        DataManager& dm = *app->dataManager;
        if (!dm.getThePlayer()) dm.createPlayer("Ann", 1, 0);
        dm.getThePlayer()->newCreate = false;
        runGameScene();
        app->userChoseCity(cityNamed(cityName));
        // The layer is looked up after this run because both its type and its loaded state are
        // read straight away.
        runFor(1.5);
        street = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
        return street && street->isStreetLoaded() ? street : nullptr;
    }
};

// Both screens are opened together so that the order shows: one press may close one screen and
// must leave the other alone.
TEST_F(StreetRoutesTest, TheBackKeyClosesTheChallengeScreenFirstThenTheMapThenAsksToQuit) {
    ASSERT_TRUE(openGameStreet("Paris"));
    street->showCitySelectLayer(false);
    street->showChallengeLayer();
    runFor(1.5);
    ASSERT_TRUE(street->citySelectLayer && street->challengeLayer);

    street->doBackKeyAction();
    runFor(1.5);
    EXPECT_FALSE(street->challengeLayer) << "the challenge screen goes first";
    EXPECT_TRUE(street->citySelectLayer);
    // Closing by the back key has to mark the started challenges as seen too; an unseen set would
    // open the screen by itself again once the player owns an item.
    for (auto& c : app->dataManager->getStartedChallenges()) EXPECT_TRUE(c->startViewed);
    EXPECT_FALSE(street->getPopup());

    street->doBackKeyAction();
    // No frames run between the press and this check, so the map has to be gone at once, while the
    // challenge screen was given 1.5 s to leave.
    EXPECT_FALSE(street->citySelectLayer) << "then the map";
    EXPECT_FALSE(street->getPopup());
    EXPECT_FALSE(street->isPaused());

    street->doBackKeyAction();
    EXPECT_TRUE(street->getPopup()) << "the bare street asks to quit";
}

// Two conditions meet here: a set not yet viewed and at least one bought item. The first half of
// the test holds the second condition back, the purchase then supplies it.
TEST_F(StreetRoutesTest, ANewSetOpensTheChallengeScreenByItselfOnceAnItemIsOwnedAndOnlyOnce) {
    ASSERT_TRUE(openGameStreet("Paris"));
    DataManager& dm = *app->dataManager;
    ASSERT_EQ(dm.getStartedChallenges().size(), 4u);
    ASSERT_TRUE(dm.getBoughtItems().empty());
    runFor(1);
    EXPECT_FALSE(street->challengeLayer) << "a player owning nothing is not shown the set";

    const auto& shops = dm.getShopsForCurrentCity();
    // Takes the first shop of type 0 that has stock; its index in the city's list is what
    // userChoseShop expects.
    for (size_t i = 0; i < shops.size(); ++i)
        if (shops[i]->shoptype == 0 && !shops[i]->shopItems.empty()) {
            dm.userChoseShop(static_cast<int>(i));
            break;
        }
    ASSERT_EQ(dm.userBoughtItem(0, 0, 0, 0), DataManager::kBuyOk);
    // Emptied so that the debug line looked for below can only come from the single frame run
    // next.
    log.clear();
    runFor(1.0 / 60.0);
    ASSERT_TRUE(street->challengeLayer) << "the new set comes up by itself";
    EXPECT_TRUE(log.contains("#DBG_CHALLENGE: Unviewed challenge 0"));
    EXPECT_FALSE(street->isStreetLoaded());
    runFor(1.5);

    // Closing it marks the set seen: the rebuilt street does not bring it back.
    static_cast<ChallengeLayer*>(street->challengeLayer.get())->closeLayer();
    runFor(3);
    EXPECT_FALSE(street->challengeLayer);
    EXPECT_TRUE(street->isStreetLoaded());
    // Two more seconds on the rebuilt street catch a screen that would come back late.
    runFor(2);
    EXPECT_FALSE(street->challengeLayer);
}

// Walks wardrobe, photoshoot, wardrobe, photoshoot, street, so both directions of the switch are
// covered before the way home.
TEST_F(StreetRoutesTest, WardrobeAndPhotoshootLeadToEachOtherAndBackToTheStreet) {
    ASSERT_TRUE(openGameStreet("Paris"));
    street->showWardrobeLayer();
    runFor(1.5);
    auto* wardrobe = dynamic_cast<WardrobeLayer*>(street->wardrobeLayer.get());
    ASSERT_TRUE(wardrobe);
    ASSERT_TRUE(wardrobe->getControlsOn());
    wardrobe->photoshootButtonPressed();
    runFor(2);
    EXPECT_FALSE(street->wardrobeLayer);
    auto* photo = dynamic_cast<PhotoshootLayer*>(street->photoshootLayer.get());
    ASSERT_TRUE(photo) << "the wardrobe's camera opens the photoshoot";
    EXPECT_FALSE(street->isStreetLoaded()) << "the street stays cleared under it";
    EXPECT_EQ(app->topScreenName(), "PhotoshootLayer");
    ASSERT_TRUE(photo->getControlsOn());

    photo->wardrobeButtonPressed();
    runFor(2);
    EXPECT_FALSE(street->photoshootLayer);
    wardrobe = dynamic_cast<WardrobeLayer*>(street->wardrobeLayer.get());
    ASSERT_TRUE(wardrobe) << "and the photoshoot's wardrobe button the wardrobe";
    wardrobe->photoshootButtonPressed();
    runFor(2);
    ASSERT_TRUE(street->photoshootLayer);

    // The back key goes through the street to the photoshoot, which leaves for the street.
    clock->advance(5);
    street->backKeyPressed();
    runFor(2);
    EXPECT_FALSE(street->photoshootLayer);
    EXPECT_TRUE(street->isStreetLoaded()) << "not an empty street";
    // The loaded flag alone would not show a usable street, so both halves, the bar back at height
    // 0 and the controls are checked as well.
    EXPECT_EQ(street->getSegments().size(), 2u);
    EXPECT_FLOAT_EQ(street->getBottomBar()->getPositionY(), 0);
    EXPECT_TRUE(street->getControlsOn());
}

// The two screens treat the street differently: the photoshoot unloads it and has it rebuilt on
// closing, the settings keep it loaded but paused with its controls off.
TEST_F(StreetRoutesTest, TheStreetsCameraClearsTheStreetUnderThePhotoshootAndSettingsPauseIt) {
    ASSERT_TRUE(openGameStreet("Paris"));
    street->showPhotoshootLayer();
    runFor(1.5);
    EXPECT_TRUE(street->photoshootLayer);
    EXPECT_FALSE(street->isStreetLoaded());
    dynamic_cast<PhotoshootLayer*>(street->photoshootLayer.get())->closeButtonPressed();
    runFor(2);
    EXPECT_FALSE(street->photoshootLayer);
    ASSERT_TRUE(street->isStreetLoaded());

    street->showSettingsLayer();
    auto* settings = dynamic_cast<SettingsLayer*>(street->settingsLayer.get());
    ASSERT_TRUE(settings);
    EXPECT_TRUE(street->isPaused());
    EXPECT_TRUE(street->isStreetLoaded()) << "the street stays under the panel";
    EXPECT_FALSE(street->getControlsOn());
    clock->advance(5);
    street->backKeyPressed();
    // Checked without running a frame: the panel must close and the street resume within the key
    // press itself.
    EXPECT_FALSE(street->settingsLayer) << "the back key closes the panel through the street";
    EXPECT_FALSE(street->isPaused());
    EXPECT_TRUE(street->getControlsOn());
}

// Effects off in the settings silence the street's ambience at once and it stays quiet; on again
// it starts at once in Paris, and in Tokyo and Rio (no ambience) nothing starts.
TEST_F(StreetRoutesTest, TheEffectsToggleSilencesAndRestartsTheStreetsAmbience) {
    struct Case {
        const char* city;
        bool ambience;
    };
    for (const Case& c : {Case{"Paris", true}, Case{"Tokyo", false}, Case{"Rio", false}}) {
        SCOPED_TRACE(c.city);
        ASSERT_TRUE(openGameStreet(c.city));
        street->showSettingsLayer();
        auto* settings = dynamic_cast<SettingsLayer*>(street->settingsLayer.get());
        ASSERT_TRUE(settings);
        runFor(0.5);
        // The recording device's calls add up over the three cities, so the checks compare against
        // counts taken just before, not against fixed totals.
        const size_t stops = audio->callsOf("stopAllEffects").size();
        settings->sfxButtonPressed();
        EXPECT_EQ(audio->callsOf("stopAllEffects").size(), stops + 1);
        EXPECT_EQ(audio->activeEffectCount(), 0u) << "silent at once";
        // Counted after the switch to off, so any sound of that press is left out and the 12 s
        // that follow must add nothing.
        const size_t played = audio->callsOf("playEffect").size();
        runFor(12);
        EXPECT_EQ(audio->callsOf("playEffect").size(), played) << "and it stays quiet";
        settings->sfxButtonPressed();
        const size_t after = audio->callsOf("playEffect").size();
        // The toggle's own click, then the ambience when the city has one.
        EXPECT_EQ(after, played + (c.ambience ? 2u : 1u));
        settings->closeButtonPressed();
        EXPECT_FALSE(street->settingsLayer);
        // The scene is dropped so the next city starts from a new one, and `street` is cleared
        // with it because it points into that scene.
        app->gameScene = nullptr;
        street = nullptr;
    }
}

}  // namespace
