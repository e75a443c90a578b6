#include "app/GameApp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/GameFonts.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "data/DataManager.h"
#include "data/Lumo_I18n.h"
#include "data/SettingsManager.h"
#include "engine/Audio.h"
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
#include "platform/FileOperationX.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/HostCall.h"
#include "platform/IAPWrapperX.h"
#include "platform/ImageSaveWrapperX.h"
#include "platform/LocalNotificationsX.h"
#include "platform/MainThreadQueue.h"
#include "platform/UtilityHandler.h"

namespace {
engine::Director& director() {
    return engine::Director::getInstance();
}
engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

// The first "%s" of `text` replaced by `value`; a text without one is kept as it is.
std::string replaceFirstPercentS(const std::string& text, const std::string& value) {
    size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}
}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
    director().getSystemScheduler().unscheduleUpdate(this);
    // The bridges keep plain pointers to their delegates.
    if (IAPWrapperX::sharedInstance()->getDelegate() == this)
        IAPWrapperX::sharedInstance()->setDelegate(nullptr);
    if (ImageSaveWrapperX::sharedInstance()->getDelegate() == this)
        ImageSaveWrapperX::sharedInstance()->setDelegate(nullptr);
    if (AdColonyWrapperX::sharedInstance()->getDelegate() == this)
        AdColonyWrapperX::sharedInstance()->setDelegate(nullptr);
    if (ChartboostWrapperX::sharedInstance()->getDelegate() == this)
        ChartboostWrapperX::sharedInstance()->setDelegate(nullptr);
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
    registerGameScreens(screenMakers());
    useGameFallbackFaces();

    i18n = std::make_unique<Lumo_I18n>(engine::Device::getLanguageNumber());
    i18n->loadLocalisation();
    // Without its English texts every label would read "NO STRING!": stop as for a broken world.
    if (!i18n->englishError().empty()) startError_ = i18n->englishError();

    LocalNotificationsX::askForPermission();
    setupServices();
    UtilityHandler::setBadgeNumber(0);

    dataManager = std::make_unique<DataManager>();
    DataManagerHooks hooks;
    hooks.postNotification = [](const std::string& title, const std::string& text, const std::string& action,
                                int32_t delay, int32_t id) {
        LocalNotificationsX::postNotification(title, text, action, delay, id);
    };
    hooks.cancelNotification = [](int32_t id) { LocalNotificationsX::cancelNotification(id); };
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

void GameApp::serviceHostAnswers() {
    if (Host* host = currentHost()) host->update();
    MainThreadQueue::drain();
    saveNotice.update(director().getRunningScene(),
                      [this](const char* key) { return i18n->getLocalised(key); });
}

void GameApp::setupServices() {
    const BuildSettings& s = buildSettings();
    const std::string& appId = s.applicationId;

    IAPWrapperX::sharedInstance()->setDelegate(this);
    IAPWrapperX::setupIAP();
    IAPWrapperX::sharedInstance()->removeAllProducts();
    IAPWrapperX::addProduct(appId + ".coins_1000", 0, 1000);
    IAPWrapperX::addProduct(appId + ".coins_5000", 0, 5000);
    IAPWrapperX::addProduct(appId + ".coins_45000", 0, 45000);
    IAPWrapperX::requestProducts();

    FileOperationX::setApplicationId(appId);
    ImageSaveWrapperX::sharedInstance()->setDelegate(this);

    GoogleAnalyticsWrapperX::initGoogleAnalytics(s.googleAnalyticsTrackingId);
    GoogleAnalyticsWrapperX::sendGoogleAnalyticsSreen("Home Screen");
    GoogleAnalyticsWrapperX::initAdjust(s.adjustAppToken, true);

    ChartboostWrapperX::initChartBoost(s.chartboostAppId, s.chartboostAppSignature);
    ChartboostWrapperX::sharedInstance()->setDelegate(this);

    setupRatingPrompt();

    AdColonyWrapperX::sharedInstance()->setDelegate(this);
    AdColonyWrapperX::setup(s.adColonyAppId, s.adColonyVideoZoneId);
}

void GameApp::setupRatingPrompt() {
    std::string appName = i18n->getLocalised("TrendoraWorld");
    if (appName == Lumo_I18n::kNoString || appName == "TrendoraWorld") appName = "Trendora World";
    std::string rate = replaceFirstPercentS(i18n->getLocalised("Appirater_Rate"), appName);
    std::string message = replaceFirstPercentS(i18n->getLocalised("Appirater_Text"), appName);
    std::string no = i18n->getLocalised("Appirater_No");
    std::string remind = i18n->getLocalised("Appirater_Remind");
    engine::log("#APPIRATER: day fraction is %f", static_cast<double>(0.0020833334f));
    AppiraterWrapperX::passAlertLocalisation(rate, message, "", rate, no, remind);
    AppiraterWrapperX::passThresholds(-1, -1, -1, 3.0);
    AppiraterWrapperX::passAppId(buildSettings().ratingStoreId, buildSettings().applicationId);
}

GameApp::Fitting GameApp::computeFitting(double w, double h) {
    double aspect = w / h;
    double scale = 1.0, ex = 0.0, ey = 0.0;
    if (aspect > 1.5) {
        scale = (w - 480.0) / 480.0 + 1.0;
        ey = (scale * 320.0 - h) * 0.5;
    } else if (aspect < 1.5) {
        scale = (h - 320.0) / 320.0 + 1.0;
        ex = (scale * 480.0 - w) * 0.5;
    }
    Fitting f{static_cast<float>(scale), engine::Size(static_cast<float>(ex), static_cast<float>(ey))};
    if (w == 1024.0 || h == 1024.0) f.imageScale *= 0.5f;
    return f;
}

bool GameApp::applicationDidFinishLaunching() {
    // The world and the English texts are the game: without them nothing starts (their readers
    // have logged what is wrong).
    if (!startError_.empty()) return false;

    std::string apke = APKExpansionHelper::getAPKEPath();
    if (apke != "/")
        APKExpansionHelper::listExpansionFiles(apke);
    else
        engine::logLine("No path for Expansion - cannot list files");

    // The view is attached by the host. High-resolution mode is on except on the large (1024
    // point) layout; the window keeps its size in points either way, so the frame in pixels
    // follows the factor (the desktop runner resizes its drawing target to match).
    engine::Size win = director().getWinSize();
    bool large = win.width == 1024.0f || win.height == 1024.0f;
    director().enableHighResolution(!large);
    director().setFrameSizeInPixels(win * director().getContentScaleFactor());
    engine::log("#APPDEL: Content Scale factor %.2f",
                static_cast<double>(director().getContentScaleFactor()));

    double w = win.width, h = win.height;
    engine::log("#APPDEL: aspectRatio = %f, winSize = (%f, %f)", w / h, w, h);
    Fitting fit = computeFitting(w, h);
    imageScale = fit.imageScale;
    excess = fit.excess;
    engine::log("#APPDEL: Scale image: %f excess(%f, %f)", static_cast<double>(imageScale),
                static_cast<double>(excess.width), static_cast<double>(excess.height));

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
    goToSplash(false);
    return true;
}

void GameApp::applicationWillResignActive() {
    engine::logLine("DBG_APP_DEL: applicationWillResignActive");
    director().pause();
    director().stopAnimation();
    pauseSound();
}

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
    if (dataManager && dataManager->allowanceDue()) goToSplash(true);
    UtilityHandler::hideLoadingSpinner();
    UtilityHandler::setBadgeNumber(0);
}

void GameApp::applicationWillTerminate() {
    checkpointSave();
    gameScene = nullptr;
}

void GameApp::checkpointSave() {
    if (dataManager) dataManager->checkpoint();
}

// ---------------------------------------------------------------------------------------------
// Routing
// ---------------------------------------------------------------------------------------------

void GameApp::showMenuScene() {
    checkpointSave();
    if (!menuScene) {
        menuScene = engine::make<MenuScene>();
        if (!menuScene->init()) engine::logLine("#DBG_APPDEL: Could not init menuScene");
    }
    if (director().getRunningScene() != menuScene.get() && director().getNextScene() != menuScene.get()) {
        if (director().getRunningScene())
            director().replaceScene(menuScene);
        else
            director().runWithScene(menuScene);
    }
}

void GameApp::dropGameScene() {
    if (!gameScene) return;
    gameScene->clearScene();
    gameScene = nullptr;
}

void GameApp::goToSplash(bool resume) {
    showMenuScene();
    menuScene->showSplashLayer(resume);
}

void GameApp::leaveSplash() {
    if (menuScene) menuScene->hideSplashLayer();
}

void GameApp::userLeftSplash(bool toMainMenu) {
    leaveSplash();
    if (toMainMenu)
        goToMainMenu();
    else
        loadFirstGameScreen();
}

void GameApp::goToMainMenu() {
    showMenuScene();
    menuScene->showMainMenuLayer();
}

void GameApp::leaveMainMenu() {
    if (menuScene) menuScene->hideMainMenuLayer();
}

void GameApp::userLeftMainMenu() {
    leaveMainMenu();
    loadFirstGameScreen();
}

void GameApp::goToTutorial() {
    showMenuScene();
    menuScene->showTutorialLayer();
}

void GameApp::leaveTutorial() {
    if (menuScene) menuScene->hideTutorialLayer();
}

void GameApp::userLeftTutorial() {
    leaveTutorial();
    goToCity(0);
}

void GameApp::goToCharacterCreate() {
    showMenuScene();
    dropGameScene();
    menuScene->showCharacterCreateLayer();
}

void GameApp::leaveCharacterCreate() {
    if (menuScene) menuScene->hideCharacterCreateLayer();
}

void GameApp::userCreatedCharacter(int bodyType, const char* name, int extra) {
    dataManager->createPlayer(name ? name : "", bodyType, extra);
    dataManager->userChoseCity(2);
    dataManager->setLastVisitedCity(2);
    leaveCharacterCreate();
    goToTutorial();
}

void GameApp::goToCreditCardRefill() {
    showMenuScene();
    dropGameScene();
    menuScene->showCreditCardRefillLayer();
}

void GameApp::leaveCreditCardRefill() {
    if (menuScene) menuScene->hideCreditCardRefillLayer();
}

void GameApp::userExceptedAllowance() {
    int city = dataManager->getThePlayer() ? dataManager->getThePlayer()->lastVisitedCity : 0;
    dataManager->userChoseCity(city);
    leaveCreditCardRefill();
    goToCity(city);
}

void GameApp::goToCity(int cityIndex) {
    checkpointSave();
    if (!gameScene) {
        gameScene = engine::make<GameScene>();
        if (!gameScene->init()) engine::logLine("#DBG_APPDEL: Could not init gameScene");
    }
    if (director().getRunningScene() != gameScene.get() && director().getNextScene() != gameScene.get()) {
        if (director().getRunningScene())
            director().replaceScene(gameScene);
        else
            director().runWithScene(gameScene);
    }
    gameScene->setupForCity(cityIndex);
}

void GameApp::userChoseCity(int cityIndex) {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    dataManager->userChoseCity(cityIndex);
    dataManager->setLastVisitedCity(cityIndex);
    goToCity(cityIndex);
}

void GameApp::loadFirstGameScreen() {
    GoogleAnalyticsWrapperX::trackPeltoEvent("start_game", false);
    if (dataManager->isSaveReadOnly()) saveNotice.saveIsReadOnly();
    if (dataManager->loadPlayer()) {
        newPlayerStartTime = 0;
        settingsManager->setMoneySpentUserDefaults(0);
        // The day is marked when the allowance is paid, not when the receipt shows: a game
        // closed on the receipt shows it again.
        if (!dataManager->allowanceDue())
            userChoseCity(dataManager->getThePlayer()->lastVisitedCity);
        else
            goToCreditCardRefill();
    } else {
        newPlayerStartTime = engine::Clock::current().nowSeconds();
        goToCharacterCreate();
        settingsManager->requireCreditCardRefill();
    }
}

namespace {
StreetRoutes* streetOf(const engine::RefPtr<GameScene>& scene) {
    return scene ? scene->street() : nullptr;
}
}  // namespace

void GameApp::userLeftCitySelect() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftCitySelect();
}
void GameApp::userLeftSettings() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftSettings();
}
void GameApp::userLeftWardrobe() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftWardrobe();
}
void GameApp::userLeftChallenge() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftChallenge();
}
void GameApp::userLeftPhotoshoot() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftPhotoshoot();
}
void GameApp::userTransferedFromWardrobeToPhotoshoot() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userTransferedFromWardrobeToPhotoshoot();
}
void GameApp::userTransferedFromPhotoshootToWardrobe() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userTransferedFromPhotoshootToWardrobe();
}
void GameApp::userLeftExclusive() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftExclusive();
}
void GameApp::updateStreetLayerMoneyHUD(bool animated) {
    if (auto* s = streetOf(gameScene)) s->updateMoneyHUD(animated);
}

void GameApp::userLeftShop() {
    checkpointSave();
    if (auto* s = streetOf(gameScene)) s->userLeftShop();
    int32_t now = engine::Clock::current().nowSeconds();
    int32_t difference = now - newPlayerStartTime;
    engine::log("#DBG_CHARTBOOST: time difference: %d (%d - %d), _leftShopCount: %d", difference, now,
                newPlayerStartTime, leftShopCount);
    if (difference < 181) return;
    if (leftShopCount % 10 == 0) ChartboostWrapperX::showChartBoostAd("Default");
    leftShopCount += 1;
}

void GameApp::killAllCache() {
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.removeUnusedSpriteFrames();
    frames.removeSpriteFrames();
    director().purgeCachedData();
}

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

bool GameApp::userChoseMoreGames(const char* location) {
    if (!UtilityHandler::reachabilityTest(buildSettings().moreGamesUrl)) {
        engine::logLine("no internet for more games!");
        return false;
    }
    ChartboostWrapperX::showChartBoostMoreApps(location ? location : "");
    return true;
}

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
    if (difference > 180) AppiraterWrapperX::didSignificantEvent(true);
}

void GameApp::showRateUsParentalGate(int action) {
    if (menuScene) {
        engine::Layer* shown = menuScene->mainMenuLayer ? menuScene->mainMenuLayer.get()
                               : menuScene->splashLayer ? menuScene->splashLayer.get()
                                                        : menuScene->creditCardRefillLayer.get();
        if (auto* screen = dynamic_cast<RoutedScreen*>(shown)) screen->showParentalGate(action);
    }
    if (StreetRoutes* s = streetOf(gameScene)) {
        RoutedScreen* target = s->openCitySelect();
        if (!target) target = dynamic_cast<RoutedScreen*>(gameScene->currentLayer.get());
        if (target) target->showParentalGate(action);
    }
}

// ---------------------------------------------------------------------------------------------
// Service answers
// ---------------------------------------------------------------------------------------------

void GameApp::screenshotSaveFinished(bool saved) {
    if (auto* s = streetOf(gameScene)) s->screenshotSaveFinished(saved);
}

void GameApp::screenshotEmailFinished(int sent) {
    if (auto* s = streetOf(gameScene)) s->screenshotEmailFinished(sent);
}

void GameApp::chartboostDidPauseClickForConfirmation() {
    engine::logLine("#DBG_CHTBST delegate did pause");
    showRateUsParentalGate(4);
}

void GameApp::iapGotResponse(const char* productId, const char* notificationId, int state) {
    productId = productId ? productId : "";
    notificationId = notificationId ? notificationId : "";
    engine::log("#DBG_IAP delegate got response, productId: '%s', notificationId: '%s', state: %d", productId,
                notificationId, state);
    pendingPurchaseState = state;
    pendingProductId = productId;
    if (!gameScene) {
        engine::logLine("#DBG_IAP: game scene IS null");
        return;
    }
    engine::logLine("#DBG_IAP: game scene is not null");
    gameScene->scheduleResponseContinuation();
}

void GameApp::adStarted(const char* zoneId) {
    engine::log("#DBG_ADCOLONY: delegate adStarted zoneID: %s", zoneId ? zoneId : "");
    pausedForAd_ = true;
    director().pause();
    director().stopAnimation();
    pauseSound();
}

void GameApp::resumeAfterAd() {
    pausedForAd_ = false;
    director().resume();
    director().startAnimation();
    resumeSound();
}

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
    resumeAfterAd();
    if (!shown) return;
    if (dataManager) dataManager->giveUserMoney(amount);
    if (auto* s = streetOf(gameScene)) s->showVideoReward(amount);
}

// ---------------------------------------------------------------------------------------------
// Screen fitting
// ---------------------------------------------------------------------------------------------

bool GameApp::isLargeWindow() {
    engine::Size win = director().getWinSize();
    return win.width == 1024.0f || win.height == 1024.0f;
}

float GameApp::convertToiPadFloat(float v) {
    return isLargeWindow() ? 2.0f * v : v;
}

engine::Size GameApp::convertToiPadSize(engine::Size s) {
    return isLargeWindow() ? engine::Size(2.0f * s.width, 2.0f * s.height) : s;
}

engine::Vec2 GameApp::convertToiPadPoint(engine::Vec2 p, bool withOffset) {
    if (!isLargeWindow()) return p;
    engine::Vec2 o = withOffset ? engine::Vec2(32, 64) : engine::Vec2();
    return {2.0f * p.x + o.x, 2.0f * p.y + o.y};
}

engine::Vec2 GameApp::convertFromiPadPoint(engine::Vec2 p, bool withOffset) {
    if (!isLargeWindow()) return p;
    engine::Vec2 o = withOffset ? engine::Vec2(32, 64) : engine::Vec2();
    return {(p.x - o.x) * 0.5f, (p.y - o.y) * 0.5f};
}

// ---------------------------------------------------------------------------------------------
// Music and sound effects
// ---------------------------------------------------------------------------------------------

void GameApp::playMusic(const std::string& kind, const std::string& name) {
    if (!settingsManager || !settingsManager->getMusicOn()) return;
    std::string file = name + "_" + kind + ".ogg";
    if (file == currentMusic) return;
    audio().playBackgroundMusic(file, true);
    currentMusic = file;
}

void GameApp::stopMusic() {
    audio().stopBackgroundMusic();
    currentMusic.clear();
}

unsigned GameApp::playSoundEffect(TrendoraSoundEffect effect, bool loop) {
    if (effect == SoundStopAll) {
        audio().stopAllEffects();
        return 0;
    }
    if (!settingsManager || !settingsManager->getSfxOn()) return 0;
    const char* file = soundEffectFile(effect);
    if (!file) return 0;
    return audio().playEffect(file, loop);
}

void GameApp::pauseSound() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    if (auto* s = streetOf(gameScene)) s->stopAmbientSound();
}

void GameApp::resumeSound() {
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
    if (auto* s = streetOf(gameScene)) s->restartAmbientSound();
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

std::string GameApp::addCommaToNumberString(int n) {
    // Widened first: the magnitude of INT32_MIN does not fit an int.
    long long v = n;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return negative ? "-" + out : out;
}

std::string GameApp::getTimeTextString(long endTime) {
    long long r = 0;
    // Saturated: an end time far outside the clock's range must not overflow.
    if (__builtin_sub_overflow(static_cast<long long>(endTime),
                               static_cast<long long>(engine::Clock::current().nowSeconds()), &r))
        r = endTime < 0 ? LLONG_MIN : LLONG_MAX;
    long long minutes = r / 60;
    if (minutes < 0) minutes = 0;
    long long seconds = r - minutes * 60;
    if (seconds < 0) seconds = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

const char* GameApp::getLocalisedString(const char* key) {
    localisedText = i18n ? i18n->getLocalised(key ? key : "") : std::string(Lumo_I18n::kNoString);
    return localisedText.c_str();
}

std::string GameApp::getDisplayCityName(const std::string& name) {
    return i18n ? i18n->getLocalised(name) : std::string(Lumo_I18n::kNoString);
}

// ---------------------------------------------------------------------------------------------
// What is on screen
// ---------------------------------------------------------------------------------------------

std::string GameApp::topScreenName() const {
    engine::Scene* running =
        director().getNextScene() ? director().getNextScene() : director().getRunningScene();
    if (running && running == menuScene.get()) return menuScene->topScreenName();
    if (running && running == gameScene.get()) return gameScene->topScreenName();
    return "";
}
