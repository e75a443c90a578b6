/*
 * Switches the game between a menu scene and a game scene, which are built on first use and kept
 * by the application. The goTo routes checkpoint the save, make their scene the running one and
 * then fill it with a screen or a city. The leave routes hide a menu screen, and the userLeft
 * routes combine the two or pass the event to the street. At the start of play,
 * loadFirstGameScreen lets the save decide between character creation, the allowance receipt and
 * the last city.
 */
#include "app/ScreenRouter.h"

#include "app/GameApp.h"
#include "app/RoutedScreens.h"
#include "data/DataManager.h"
#include "data/SettingsManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/GoogleAnalyticsWrapperX.h"

namespace {
engine::Director& director() {
    return engine::Director::getInstance();
}

// Makes `scene` the running one unless it already is or is about to be.
void runScene(const engine::RefPtr<engine::Scene>& scene) {
    // The next scene counts as well: two routes can ask for the same scene before the switch has
    // taken place, and the second request must not replace the scene with itself.
    if (director().getRunningScene() == scene.get() || director().getNextScene() == scene.get()) return;
    // With nothing running yet there is no scene to replace, so the first one has to be started
    // instead.
    if (director().getRunningScene())
        director().replaceScene(scene);
    else
        director().runWithScene(scene);
}
}  // namespace

void ScreenRouter::checkpointSave() {
    // Without a data manager the routes still work, just without a checkpoint.
    if (app_.dataManager) app_.dataManager->checkpoint();
}

void ScreenRouter::showMenuScene() {
    checkpointSave();
    if (!app_.menuScene) {
        app_.menuScene = engine::make<MenuScene>();
        if (!app_.menuScene->init()) engine::logLine("#DBG_APPDEL: Could not init menuScene");
    }
    runScene(app_.menuScene);
}

// Clears the scene before giving up the application's reference, since other holders could keep
// the object alive for longer. The next goToCity builds a new one.
void ScreenRouter::dropGameScene() {
    if (!app_.gameScene) return;
    app_.gameScene->clearScene();
    app_.gameScene = nullptr;
}

void ScreenRouter::goToSplash(bool resume) {
    showMenuScene();
    app_.menuScene->showSplashLayer(resume);
}

void ScreenRouter::leaveSplash() {
    if (app_.menuScene) app_.menuScene->hideSplashLayer();
}

// The splash is hidden in either case; the flag chooses between the main menu and going straight
// into the game.
void ScreenRouter::userLeftSplash(bool toMainMenu) {
    leaveSplash();
    if (toMainMenu)
        goToMainMenu();
    else
        loadFirstGameScreen();
}

void ScreenRouter::goToMainMenu() {
    showMenuScene();
    app_.menuScene->showMainMenuLayer();
}

void ScreenRouter::leaveMainMenu() {
    if (app_.menuScene) app_.menuScene->hideMainMenuLayer();
}

void ScreenRouter::userLeftMainMenu() {
    leaveMainMenu();
    loadFirstGameScreen();
}

void ScreenRouter::goToTutorial() {
    showMenuScene();
    app_.menuScene->showTutorialLayer();
}

void ScreenRouter::leaveTutorial() {
    if (app_.menuScene) app_.menuScene->hideTutorialLayer();
}

// Goes directly to goToCity, so unlike userChoseCity this route records no city choice in the
// save.
void ScreenRouter::userLeftTutorial() {
    leaveTutorial();
    goToCity(0);
}

void ScreenRouter::goToCharacterCreate() {
    // The menu scene takes over first, so the game scene is no longer the one wanted on screen
    // when it is cleared.
    showMenuScene();
    dropGameScene();
    app_.menuScene->showCharacterCreateLayer();
}

void ScreenRouter::leaveCharacterCreate() {
    if (app_.menuScene) app_.menuScene->hideCharacterCreateLayer();
}

// Needs the data manager, which is used unchecked. The player is created before the city is
// stored, and all of it happens before goToTutorial, whose checkpoint then covers the new data. A
// null name becomes an empty one.
void ScreenRouter::userCreatedCharacter(int bodyType, const char* name, int extra) {
    app_.dataManager->createPlayer(name ? name : "", bodyType, extra);
    app_.dataManager->userChoseCity(2);
    app_.dataManager->setLastVisitedCity(2);
    leaveCharacterCreate();
    goToTutorial();
}

void ScreenRouter::goToCreditCardRefill() {
    showMenuScene();
    dropGameScene();
    app_.menuScene->showCreditCardRefillLayer();
}

void ScreenRouter::leaveCreditCardRefill() {
    if (app_.menuScene) app_.menuScene->hideCreditCardRefillLayer();
}

void ScreenRouter::userExceptedAllowance() {
    auto* player = app_.dataManager->getThePlayer();
    // City 0 stands in when there is no player. The index is read once so that the save and
    // goToCity get the same city.
    int city = player ? player->lastVisitedCity : 0;
    app_.dataManager->userChoseCity(city);
    leaveCreditCardRefill();
    goToCity(city);
}

void ScreenRouter::goToCity(int cityIndex) {
    checkpointSave();
    if (!app_.gameScene) {
        app_.gameScene = engine::make<GameScene>();
        if (!app_.gameScene->init()) engine::logLine("#DBG_APPDEL: Could not init gameScene");
    }
    // The scene is made the running one before its city is set up, just as the menu routes switch
    // scenes before filling a slot.
    runScene(app_.gameScene);
    app_.gameScene->setupForCity(cityIndex);
}

void ScreenRouter::userChoseCity(int cityIndex) {
    // The cached sprite frames are dropped before the new city is set up. The save learns of the
    // city before goToCity runs, so the checkpoint there includes the choice.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    app_.dataManager->userChoseCity(cityIndex);
    app_.dataManager->setLastVisitedCity(cityIndex);
    goToCity(cityIndex);
}

// Needs both the data manager and the settings manager, which are dereferenced unchecked.
void ScreenRouter::loadFirstGameScreen() {
    GoogleAnalyticsWrapperX::trackPeltoEvent("start_game", false);
    DataManager& data = *app_.dataManager;
    SettingsManager& settings = *app_.settingsManager;
    // This only marks the notice as pending; no screen may be ready to show it yet.
    if (data.isSaveReadOnly()) app_.saveNotice.saveIsReadOnly();
    if (data.loadPlayer()) {
        // A start time of 0 makes the play time in userLeftShop equal to the clock reading itself,
        // so a returning player does not wait out the three minutes again.
        app_.newPlayerStartTime = 0;
        settings.setMoneySpentUserDefaults(0);
        // The day is marked when the allowance is paid, not when the receipt shows: a game
        // closed on the receipt shows it again.
        if (!data.allowanceDue())
            userChoseCity(data.getThePlayer()->lastVisitedCity);
        else
            goToCreditCardRefill();
    } else {
        // A new player's three minutes without interstitials are counted from here.
        app_.newPlayerStartTime = engine::Clock::current().nowSeconds();
        goToCharacterCreate();
        settings.requireCreditCardRefill();
    }
}

StreetRoutes* ScreenRouter::street() const {
    return app_.gameScene ? app_.gameScene->street() : nullptr;
}

// Takes the route as a member pointer so that the forwarding methods share one order: checkpoint
// first, then the street. The checkpoint is made even when there is no street to tell.
void ScreenRouter::tellStreet(void (StreetRoutes::*route)()) {
    checkpointSave();
    if (StreetRoutes* s = street()) (s->*route)();
}

void ScreenRouter::userLeftCitySelect() {
    tellStreet(&StreetRoutes::userLeftCitySelect);
}
void ScreenRouter::userLeftSettings() {
    tellStreet(&StreetRoutes::userLeftSettings);
}
void ScreenRouter::userLeftWardrobe() {
    tellStreet(&StreetRoutes::userLeftWardrobe);
}
void ScreenRouter::userLeftChallenge() {
    tellStreet(&StreetRoutes::userLeftChallenge);
}
void ScreenRouter::userLeftPhotoshoot() {
    tellStreet(&StreetRoutes::userLeftPhotoshoot);
}
void ScreenRouter::userTransferedFromWardrobeToPhotoshoot() {
    tellStreet(&StreetRoutes::userTransferedFromWardrobeToPhotoshoot);
}
void ScreenRouter::userTransferedFromPhotoshootToWardrobe() {
    tellStreet(&StreetRoutes::userTransferedFromPhotoshootToWardrobe);
}
void ScreenRouter::userLeftExclusive() {
    tellStreet(&StreetRoutes::userLeftExclusive);
}
void ScreenRouter::updateStreetLayerMoneyHUD(bool animated) {
    // Does not pass through tellStreet, so refreshing the money display makes no checkpoint.
    if (auto* s = street()) s->updateMoneyHUD(animated);
}

void ScreenRouter::userLeftShop() {
    checkpointSave();
    if (auto* s = street()) s->userLeftShop();
    // Every tenth shop left shows an interstitial, once the player has played three minutes.
    int32_t now = engine::Clock::current().nowSeconds();
    int32_t difference = now - app_.newPlayerStartTime;
    engine::log("#DBG_CHARTBOOST: time difference: %d (%d - %d), _leftShopCount: %d", difference, now,
                app_.newPlayerStartTime, app_.leftShopCount);
    // Returns before counting, so shops left during the first three minutes do not move the
    // tenth-shop count; 180 seconds is still too early, 181 passes.
    if (difference < 181) return;
    // Tested before the increment: a count of 10 shows the ad and then becomes 11, and the next ad
    // comes at 20.
    if (app_.leftShopCount % 10 == 0) ChartboostWrapperX::showChartBoostAd("Default");
    app_.leftShopCount += 1;
}

void ScreenRouter::showRateUsParentalGate(int action) {
    if (MenuScene* menu = app_.menuScene.get()) {
        // The first filled slot wins: main menu, then splash, then the receipt. If all three are
        // empty the cast yields null and no gate is shown.
        engine::Layer* shown = menu->mainMenuLayer ? menu->mainMenuLayer.get()
                               : menu->splashLayer ? menu->splashLayer.get()
                                                   : menu->creditCardRefillLayer.get();
        if (auto* screen = dynamic_cast<RoutedScreen*>(shown)) screen->showParentalGate(action);
    }
    if (StreetRoutes* s = street()) {
        RoutedScreen* target = s->openCitySelect();
        // Without an open city map the gate goes on the game scene's current layer; the scene is
        // known to exist here, because street() returned something.
        if (!target) target = dynamic_cast<RoutedScreen*>(app_.gameScene->currentLayer.get());
        if (target) target->showParentalGate(action);
    }
}

std::string ScreenRouter::topScreenName() const {
    // A scene about to take over counts as the one in front. The null tests below keep "no scene"
    // from matching a menu or game scene that has not been built.
    engine::Scene* running =
        director().getNextScene() ? director().getNextScene() : director().getRunningScene();
    if (running && running == app_.menuScene.get()) return app_.menuScene->topScreenName();
    if (running && running == app_.gameScene.get()) return app_.gameScene->topScreenName();
    return "";
}
