/*
 * Starts the game, carries it through pause, background and exit, and passes the outside services'
 * answers on to the save, the sound and the screens. initInstance builds the texts, the save and
 * the settings and links them by hooks; applicationDidFinishLaunching then opens the first scene,
 * or refuses if either load left a text in startError_. An update on the system scheduler serves
 * queued host answers, even while the director is paused. Ads and lifecycle calls share one
 * pattern: pause the director, stop its animation and pause the sound, then undo all three.
 */
#include "app/GameApp.h"

#include <cstdlib>

#include "app/Common.h"
#include "app/GameFonts.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "data/DataManager.h"
#include "data/Lumo_I18n.h"
#include "data/SettingsManager.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/Value.h"
#include "platform/APKExpansionHelper.h"
#include "platform/AdColonyWrapperX.h"
#include "platform/AppiraterWrapperX.h"
#include "platform/BuildSettings.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/HostCall.h"
#include "platform/LocalNotificationsX.h"
#include "platform/MainThreadQueue.h"
#include "platform/UtilityHandler.h"

namespace {
engine::Director& director() {
    return engine::Director::getInstance();
}
}  // namespace

// audio_ gets two getters instead of pointers because settingsManager is still null here and the
// street changes with the scene. Until initInstance fills settingsManager, GameAudio sees null
// settings and starts no music or effect.
GameApp::GameApp()
    : audio_([this] { return static_cast<const SettingsManager*>(settingsManager.get()); },
             [this] { return router_.street(); }) {}

// The scheduled update captures this and the services hold this as their delegate, so both links
// are cut before any member goes. The shared pointer is cleared only if it still names this
// object, which leaves a newer application's entry alone. The scenes are released here because
// router_ and audio_, declared after them, would otherwise be destroyed first.
GameApp::~GameApp() {
    director().getSystemScheduler().unscheduleUpdate(this);
    ServiceWiring::disconnect(serviceDelegates());
    if (Common::theSharedCommon()->application == this) Common::theSharedCommon()->application = nullptr;
    gameScene = nullptr;
    menuScene = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

void GameApp::initInstance() {
    srand48(randomSeed());
    gameScene = nullptr;
    menuScene = nullptr;
    leftShopCount = 0;
    Common::theSharedCommon()->application = this;
    useGameFallbackFaces();

    i18n = std::make_unique<Lumo_I18n>(engine::Device::getLanguageNumber());
    i18n->loadLocalisation();
    // Without its English texts every label would read "NO STRING!": stop as for a broken world.
    if (!i18n->englishError().empty()) startError_ = i18n->englishError();

    LocalNotificationsX::askForPermission();
    // Needs i18n to exist already, since the wiring takes it by reference.
    ServiceWiring::connect(serviceDelegates(), *i18n);
    UtilityHandler::setBadgeNumber(0);

    dataManager = std::make_unique<DataManager>();
    DataManagerHooks hooks;
    hooks.postNotification = [](const std::string& title, const std::string& text, const std::string& action,
                                int32_t delay, int32_t id) {
        LocalNotificationsX::postNotification(title, text, action, delay, id);
    };
    hooks.cancelNotification = [](int32_t id) { LocalNotificationsX::cancelNotification(id); };
    // Dereferences i18n without a check, which holds because i18n is created above, before any
    // hook can run.
    hooks.localise = [this](const std::string& key) { return i18n->getLocalised(key); };
    hooks.resourceExists = [this](const std::string& name) { return doesResourceExist(name.c_str()); };
    hooks.saveFailed = [this](const std::string&) {
        // Told at once where the screen takes a popup, else as soon as it does.
        saveNotice.saveFailed();
        saveNotice.update(director().getRunningScene(),
                          [this](const char* key) { return i18n->getLocalised(key); });
    };
    dataManager->setHooks(std::move(hooks));
    if (!dataManager->loadWorld()) startError_ = dataManager->worldLoadError();  // the first to tell

    settingsManager = std::make_unique<SettingsManager>();
    settingsManager->setSfxUserDefaults(settingsManager->getSfxOn());
    settingsManager->setMusicUserDefaults(settingsManager->getMusicOn());
    dataManager->setSettingsManager(settingsManager.get());

    // Host answers are queued from whatever thread brings them; they are served on the main
    // loop, also while the director is paused (a video ad pauses it and its answer resumes it).
    director().getSystemScheduler().scheduleUpdate(this, 0, false, [this](float) { serviceHostAnswers(); });
}

// Runs from the system scheduler. The host is updated before the queue is drained, so an answer it
// queues during its update is served in the same pass. The save notice is offered again on each
// pass, which is how one that a screen could not take gets shown later.
void GameApp::serviceHostAnswers() {
    if (Host* host = currentHost()) host->update();
    MainThreadQueue::drain();
    saveNotice.update(director().getRunningScene(),
                      [this](const char* key) { return i18n->getLocalised(key); });
}

// Built afresh for both connect and disconnect, so the two calls name the same four delegates:
// this object in each role.
ServiceDelegates GameApp::serviceDelegates() {
    return {this, this, this, this};
}

bool GameApp::applicationDidFinishLaunching() {
    // The world and the English texts are the game: without them nothing starts (their readers
    // have logged what is wrong).
    if (!startError_.empty()) return false;

    std::string apke = APKExpansionHelper::getAPKEPath();
    // A path of "/" means there is no expansion archive. The listing only serves the log here, and
    // the start goes on either way.
    if (apke != "/")
        APKExpansionHelper::listExpansionFiles(apke);
    else
        engine::logLine("No path for Expansion - cannot list files");

    // The scale and the excess are stored before the first scene is made, so code that reads them
    // while a screen is being built finds the fitted values and not the defaults.
    ScreenFitting fit = ScreenFitting::applyToWindow();
    imageScale = fit.imageScale;
    excess = fit.excess;

    // No frame-rate display or depth test exist in this engine; the frame interval and the
    // alpha mode of the compressed sheets (v3 sheets carry their own) are set as the game wants.
    director().setAnimationInterval(1.0 / 60.0);
    engine::setPvrV2HasPremultipliedAlpha(true);

    menuScene = engine::make<MenuScene>();
    if (menuScene->init()) {
        director().runWithScene(menuScene);
    } else {
        engine::logLine("#DBG_APPDEL: Could not init menuScene");
    }
    // The flag is false for a fresh start; applicationWillEnterForeground passes true when it
    // brings the splash back.
    goToSplash(false);
    return true;
}

// Pauses without saving; the checkpoint is left to applicationDidEnterBackground and
// applicationWillTerminate.
void GameApp::applicationWillResignActive() {
    engine::logLine("DBG_APP_DEL: applicationWillResignActive");
    director().pause();
    director().stopAnimation();
    pauseSound();
}

// Repeats the whole pause, so it does not depend on applicationWillResignActive having come first.
// The save is written here because a mobile system may end a background process without another
// call.
void GameApp::applicationDidEnterBackground() {
    engine::logLine("DBG_APP_DEL: applicationDidEnterBackground");
    director().pause();
    director().stopAnimation();
    pauseSound();
    checkpointSave();
}

void GameApp::applicationDidBecomeActive() {
    engine::logLine("DBG_APP_DEL: applicationDidBecomeActive");
    director().resume();
    director().startAnimation();
    resumeSound();
}

void GameApp::applicationWillEnterForeground() {
    engine::logLine("DBG_APP_DEL: applicationWillEnterForeground");
    director().resume();
    director().startAnimation();
    resumeSound();
    // An allowance that fell due while the game was away sends the player through the splash
    // again, whatever screen was open. The null check covers a call before initInstance has made
    // the data manager.
    if (dataManager && dataManager->allowanceDue()) goToSplash(true);
    UtilityHandler::hideLoadingSpinner();
    UtilityHandler::setBadgeNumber(0);
}

// Saves first, while the game scene still exists, and only then lets the scene go.
void GameApp::applicationWillTerminate() {
    checkpointSave();
    gameScene = nullptr;
}

void GameApp::checkpointSave() {
    if (dataManager) dataManager->checkpoint();
}

// ---------------------------------------------------------------------------------------------
// Caches and resources
// ---------------------------------------------------------------------------------------------

void GameApp::killAllCache() {
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.removeUnusedSpriteFrames();
    frames.removeSpriteFrames();
    director().purgeCachedData();
}

// Asks the expansion archive first and the platform second. Only a size above 0 counts as found in
// the archive, so an entry of 0 bytes is still put to the platform. A null or empty name is
// answered false without asking either.
bool GameApp::doesResourceExist(const char* name) {
    if (!name || !*name) return false;
    if (APKExpansionHelper::fileSizeInArchive(name) > 0) return true;
    return UtilityHandler::doesResourceExist(name);
}

// ---------------------------------------------------------------------------------------------
// Links, advertising and the rating prompt
// ---------------------------------------------------------------------------------------------

void GameApp::userChoseFacebookLike() {
    UtilityHandler::openURL(buildSettings().facebookPageUrl);
}

// True means only that the network test passed and the page was asked for, not that anything
// appeared. A null location is passed on as an empty one.
bool GameApp::userChoseMoreGames(const char* location) {
    if (!UtilityHandler::reachabilityTest(buildSettings().moreGamesUrl)) {
        engine::logLine("no internet for more games!");
        return false;
    }
    ChartboostWrapperX::showChartBoostMoreApps(location ? location : "");
    return true;
}

// Uses the more-games address as its network test too. True means the video was requested; the
// coins come later, through videoAdFinished.
bool GameApp::userChoseShowAdColonyVideo() {
    if (!UtilityHandler::reachabilityTest(buildSettings().moreGamesUrl)) {
        engine::logLine("no internet for ad colony!");
        return false;
    }
    AdColonyWrapperX::showVideoAd(buildSettings().adColonyVideoZoneId);
    return true;
}

void GameApp::userDidSignificantEvent() {
    int32_t now = engine::Clock::current().nowSeconds();
    int32_t difference = now - newPlayerStartTime;
    engine::log("#DBG_APPIRATER: time difference: %d (%d - %d)", difference, now, newPlayerStartTime);
    // Events count only after more than 180 seconds of play time by the clock: with a start at
    // 1000, an event at 1180 gives 180 and is ignored, while one at 1181 is passed on. While
    // newPlayerStartTime is still 0, the difference is the clock reading itself.
    if (difference > 180) AppiraterWrapperX::didSignificantEvent(true);
}

// ---------------------------------------------------------------------------------------------
// Service answers
// ---------------------------------------------------------------------------------------------

void GameApp::screenshotSaveFinished(bool saved) {
    // The result is only shown, never stored, so without a street it is dropped.
    if (auto* s = router_.street()) s->screenshotSaveFinished(saved);
}

void GameApp::screenshotEmailFinished(int sent) {
    if (auto* s = router_.street()) s->screenshotEmailFinished(sent);
}

void GameApp::chartboostDidPauseClickForConfirmation() {
    engine::logLine("#DBG_CHTBST delegate did pause");
    showRateUsParentalGate(4);
}

void GameApp::iapGotResponse(const char* productId, const char* notificationId, int state) {
    // Null must become an empty text before the %s below and before the assignment to a
    // std::string, neither of which accepts a null pointer.
    productId = productId ? productId : "";
    notificationId = notificationId ? notificationId : "";
    engine::log("#DBG_IAP delegate got response, productId: '%s', notificationId: '%s', state: %d", productId,
                notificationId, state);
    // Both fields must be set before scheduleResponseContinuation, which copies them at once.
    // After that copy the next answer may overwrite them without changing this one.
    pendingPurchaseState = state;
    pendingProductId = productId;
    if (!gameScene) {
        engine::logLine("#DBG_IAP: game scene IS null");
        return;
    }
    engine::logLine("#DBG_IAP: game scene is not null");
    gameScene->scheduleResponseContinuation();
}

// Each start relies on a later end call to undo it. That call can still arrive with the director
// paused, because the queue is served from the system scheduler.
void GameApp::adStarted(const char* zoneId) {
    engine::log("#DBG_ADCOLONY: delegate adStarted zoneID: %s", zoneId ? zoneId : "");
    pausedForAd_ = true;
    director().pause();
    director().stopAnimation();
    pauseSound();
}

// Clears the flag, so a second end call for the same ad does not resume twice through adFinished.
// For a video, adStarted sets it, videoAdFinished resumes and clears it, and an adFinished after
// that does nothing more than log.
void GameApp::resumeAfterAd() {
    pausedForAd_ = false;
    director().resume();
    director().startAnimation();
    resumeSound();
}

// Resumes whether or not an ad was shown, since a failed attempt may be the only end call that
// comes.
void GameApp::adAttemptFinished(bool shown, const char* zoneId) {
    engine::log("#DBG_ADCOLONY: delegate adAttemptFinished shown: %d, zoneID: %s", shown ? 1 : 0,
                zoneId ? zoneId : "");
    resumeAfterAd();
}

void GameApp::adFinished(bool shown, const char* zoneId) {
    engine::log("#DBG_ADCOLONY: delegate adFinished shown: %d, zoneID: %s", shown ? 1 : 0,
                zoneId ? zoneId : "");
    // An interstitial ends here and nowhere else: without this the game it paused stays paused.
    if (pausedForAd_) resumeAfterAd();
}

void GameApp::videoAdFinished(bool shown, const char* zoneId, int amount) {
    engine::log("#DBG_ADCOLONY: delegate videoAdFinished shown: %d, zoneID: %s, amount: %d", shown ? 1 : 0,
                zoneId ? zoneId : "", amount);
    // The game resumes before the result is looked at, so a video that was not shown still gives
    // the game back, only without coins.
    resumeAfterAd();
    if (!shown) return;
    // The money goes into the save before the street announces it, and it is paid even when there
    // is no street to show the reward.
    if (dataManager) dataManager->giveUserMoney(amount);
    if (auto* s = router_.street()) s->showVideoReward(amount);
}

// ---------------------------------------------------------------------------------------------
// Localised text
// ---------------------------------------------------------------------------------------------

const char* GameApp::getLocalisedString(const char* key) {
    // The text is kept in a member so that the returned pointer outlives this call. The next call
    // overwrites it, so a caller that needs two texts together must copy the first. A null key is
    // looked up as an empty one.
    localisedText = i18n ? i18n->getLocalised(key ? key : "") : std::string(Lumo_I18n::kNoString);
    return localisedText.c_str();
}

// The city's name is itself the text key. This answers a copy, so unlike getLocalisedString its
// result stays valid after further calls.
std::string GameApp::getDisplayCityName(const std::string& name) {
    return i18n ? i18n->getLocalised(name) : std::string(Lumo_I18n::kNoString);
}
