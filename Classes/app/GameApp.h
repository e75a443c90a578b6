#pragma once
// The application object: start-up and lifecycle, the owner of the save, the settings, the
// texts and the two scenes, and the delegate of the store, photo, video-advertising and
// interstitial services. Routing (ScreenRouter), the fitting (ScreenFitting), sound (GameAudio),
// the text formats (TextFormats) and the service set-up (ServiceWiring) live in their own
// classes; the calls the screens make stay here as forwards.
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameAudio.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/SaveNotice.h"
#include "app/ScreenFitting.h"
#include "app/ScreenRouter.h"
#include "app/ServiceWiring.h"
#include "app/TextFormats.h"
#include "app/TrendoraSoundEffect.h"
#include "engine/Application.h"
#include "engine/Geometry.h"
#include "platform/AdColonyWrapperXDelegate.h"
#include "platform/ChartboostWrapperXDelegate.h"
#include "platform/IAPWrapperXDelegate.h"
#include "platform/ImageSaveWrapperXDelegate.h"

class DataManager;
class SettingsManager;
class Lumo_I18n;

class GameApp : public engine::Application,
                public ImageSaveWrapperXDelegate,
                public IAPWrapperXDelegate,
                public AdColonyWrapperXDelegate,
                public ChartboostWrapperXDelegate {
  public:
    GameApp();
    ~GameApp() override;

    // --- start-up and lifecycle -----------------------------------------------------------
    void initInstance() override;
    // False when the game cannot start (the world file could not be read); the reason is in
    // startError().
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    virtual void applicationWillResignActive();
    virtual void applicationDidBecomeActive();
    void applicationWillTerminate() override;

    // Names the default data directory ($XDG_DATA_HOME/trendora).
    std::string applicationName() const override { return "trendora"; }

    const std::string& startError() const { return startError_; }
    std::string launchError() const override { return startError_; }

    // --- social answers (unused: no social delegate is registered) ------------------------
    virtual void fbDidLogin(bool) {}
    virtual void fbDidLogout(bool) {}
    virtual void fbDidGetUserName(bool, const char*) {}
    virtual void fbDidPublishImage(bool) {}
    virtual void fbDidPublishMessage(bool) {}

    // --- service answers ------------------------------------------------------------------
    void screenshotSaveFinished(bool saved) override;
    void screenshotEmailFinished(int sent) override;
    void chartboostDidPauseClickForConfirmation() override;
    void iapGotResponse(const char* productId, const char* notificationId, int state) override;
    void adStarted(const char* zoneId) override;
    void adAttemptFinished(bool shown, const char* zoneId) override;
    void adFinished(bool shown, const char* zoneId) override;
    void videoAdFinished(bool shown, const char* zoneId, int amount) override;

    // --- routing (ScreenRouter) -----------------------------------------------------------
    void goToSplash(bool resume) { router_.goToSplash(resume); }
    void leaveSplash() { router_.leaveSplash(); }
    void userLeftSplash(bool toMainMenu) { router_.userLeftSplash(toMainMenu); }
    void goToMainMenu() { router_.goToMainMenu(); }
    void leaveMainMenu() { router_.leaveMainMenu(); }
    void userLeftMainMenu() { router_.userLeftMainMenu(); }
    void goToTutorial() { router_.goToTutorial(); }
    void leaveTutorial() { router_.leaveTutorial(); }
    void userLeftTutorial() { router_.userLeftTutorial(); }
    void goToCharacterCreate() { router_.goToCharacterCreate(); }
    void leaveCharacterCreate() { router_.leaveCharacterCreate(); }
    void userCreatedCharacter(int bodyType, const char* name, int extra) {
        router_.userCreatedCharacter(bodyType, name, extra);
    }
    void goToCreditCardRefill() { router_.goToCreditCardRefill(); }
    void leaveCreditCardRefill() { router_.leaveCreditCardRefill(); }
    void userExceptedAllowance() { router_.userExceptedAllowance(); }
    void goToCity(int cityIndex) { router_.goToCity(cityIndex); }
    void userChoseCity(int cityIndex) { router_.userChoseCity(cityIndex); }
    void loadFirstGameScreen() { router_.loadFirstGameScreen(); }
    void userLeftCitySelect() { router_.userLeftCitySelect(); }
    void userLeftSettings() { router_.userLeftSettings(); }
    void userLeftWardrobe() { router_.userLeftWardrobe(); }
    void userLeftChallenge() { router_.userLeftChallenge(); }
    void userLeftPhotoshoot() { router_.userLeftPhotoshoot(); }
    void userTransferedFromWardrobeToPhotoshoot() { router_.userTransferedFromWardrobeToPhotoshoot(); }
    void userTransferedFromPhotoshootToWardrobe() { router_.userTransferedFromPhotoshootToWardrobe(); }
    void userLeftShop() { router_.userLeftShop(); }
    void userLeftExclusive() { router_.userLeftExclusive(); }
    void updateStreetLayerMoneyHUD(bool animated) { router_.updateStreetLayerMoneyHUD(animated); }
    void killAllCache();
    bool doesResourceExist(const char* name);

    // --- outside links, advertising and the rating prompt ---------------------------------
    void userChoseFacebookLike();
    bool userChoseMoreGames(const char* location);
    static bool userChoseShowAdColonyVideo();
    void userDidSignificantEvent();
    void showRateUsParentalGate(int action) { router_.showRateUsParentalGate(action); }

    // --- screen fitting (ScreenFitting) ---------------------------------------------------
    using Fitting = ScreenFitting;
    static bool isLargeWindow() { return ScreenFitting::isLargeWindow(); }
    static float convertToiPadFloat(float v) { return ScreenFitting::toLarge(v); }
    static engine::Size convertToiPadSize(engine::Size s) { return ScreenFitting::toLarge(s); }
    static engine::Vec2 convertToiPadPoint(engine::Vec2 p, bool withOffset) {
        return ScreenFitting::toLarge(p, withOffset);
    }
    static engine::Vec2 convertFromiPadPoint(engine::Vec2 p, bool withOffset) {
        return ScreenFitting::fromLarge(p, withOffset);
    }
    static Fitting computeFitting(double w, double h) { return ScreenFitting::compute(w, h); }

    // --- music and sound effects (GameAudio) ----------------------------------------------
    void playMenuMusic(const std::string& name) { playMusic("menu", name); }
    void playStreetMusic(const std::string& name) { playMusic("street", name); }
    void playShopMusic(const std::string& name) { playMusic("shop", name); }
    void playMusic(const std::string& kind, const std::string& name) { audio_.playMusic(kind, name); }
    void stopMusic() { audio_.stopMusic(); }
    // Answers the playing effect's id (0 when nothing plays) so loops can be stopped.
    unsigned playSoundEffect(TrendoraSoundEffect effect, bool loop = false) {
        return audio_.playSoundEffect(effect, loop);
    }
    void pauseSound() { audio_.pauseSound(); }
    void resumeSound() { audio_.resumeSound(); }
    const GameAudio& sound() const { return audio_; }

    // --- text (TextFormats and the localisation) ------------------------------------------
    static std::string addCommaToNumberString(int n) { return TextFormats::withThousandsCommas(n); }
    static std::string getTimeTextString(long endTime) { return TextFormats::minutesSecondsUntil(endTime); }
    // Valid until the next call.
    const char* getLocalisedString(const char* key);
    std::string getDisplayCityName(const std::string& name);

    // --- what is on screen ----------------------------------------------------------------
    // The class name of the screen on top ("SplashLayer", "StreetLayer", "ShopWindowLayer" ...),
    // "" when none is.
    std::string topScreenName() const { return router_.topScreenName(); }

    // --- fields ---------------------------------------------------------------------------
    std::unique_ptr<DataManager> dataManager;
    // Tells the player when her progress could not be saved (or cannot be, on a read-only save).
    SaveNotice saveNotice;
    std::unique_ptr<SettingsManager> settingsManager;
    std::unique_ptr<Lumo_I18n> i18n;
    float imageScale = 1.0f;
    engine::Size excess;
    engine::RefPtr<GameScene> gameScene;
    engine::RefPtr<MenuScene> menuScene;
    std::string localisedText;
    std::string pendingProductId;
    int32_t pendingPurchaseState = 0;
    int32_t newPlayerStartTime = 0;
    int32_t leftShopCount = 0;

  private:
    ServiceDelegates serviceDelegates();
    void checkpointSave();
    void serviceHostAnswers();
    void resumeAfterAd();

    std::string startError_;
    // Set by an ad's start, cleared when any of its ends resumes the game.
    bool pausedForAd_ = false;
    ScreenRouter router_{*this};
    GameAudio audio_;
};
