#pragma once
// The application object: start-up and lifecycle, the two scenes and all routing between
// screens, screen fitting, music and sound effects, text formatting, and the delegate of the
// store, photo, video-advertising and interstitial services.
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/SaveNotice.h"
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

    // --- routing --------------------------------------------------------------------------
    void goToSplash(bool resume);
    void leaveSplash();
    void userLeftSplash(bool toMainMenu);
    void goToMainMenu();
    void leaveMainMenu();
    void userLeftMainMenu();
    void goToTutorial();
    void leaveTutorial();
    void userLeftTutorial();
    void goToCharacterCreate();
    void leaveCharacterCreate();
    void userCreatedCharacter(int bodyType, const char* name, int extra);
    void goToCreditCardRefill();
    void leaveCreditCardRefill();
    void userExceptedAllowance();
    void goToCity(int cityIndex);
    void userChoseCity(int cityIndex);
    void loadFirstGameScreen();
    void userLeftCitySelect();
    void userLeftSettings();
    void userLeftWardrobe();
    void userLeftChallenge();
    void userLeftPhotoshoot();
    void userTransferedFromWardrobeToPhotoshoot();
    void userTransferedFromPhotoshootToWardrobe();
    void userLeftShop();
    void userLeftExclusive();
    void updateStreetLayerMoneyHUD(bool animated);
    void killAllCache();
    bool doesResourceExist(const char* name);

    // --- outside links, advertising and the rating prompt ---------------------------------
    void userChoseFacebookLike();
    bool userChoseMoreGames(const char* location);
    static bool userChoseShowAdColonyVideo();
    void userDidSignificantEvent();
    void showRateUsParentalGate(int action);

    // --- screen fitting -------------------------------------------------------------------
    // A window is large when its width or height is exactly 1024 points.
    static bool isLargeWindow();
    static float convertToiPadFloat(float v);
    static engine::Size convertToiPadSize(engine::Size s);
    static engine::Vec2 convertToiPadPoint(engine::Vec2 p, bool withOffset);
    static engine::Vec2 convertFromiPadPoint(engine::Vec2 p, bool withOffset);
    // The fitting of the 480 x 320 design space to a window of `w` x `h` points.
    struct Fitting {
        float imageScale;
        engine::Size excess;
    };
    static Fitting computeFitting(double w, double h);

    // --- music and sound effects ----------------------------------------------------------
    void playMenuMusic(const std::string& name) { playMusic("menu", name); }
    void playStreetMusic(const std::string& name) { playMusic("street", name); }
    void playShopMusic(const std::string& name) { playMusic("shop", name); }
    void playMusic(const std::string& kind, const std::string& name);
    void stopMusic();
    // Answers the playing effect's id (0 when nothing plays) so loops can be stopped.
    unsigned playSoundEffect(TrendoraSoundEffect effect, bool loop = false);
    void pauseSound();
    void resumeSound();

    // --- text -----------------------------------------------------------------------------
    static std::string addCommaToNumberString(int n);
    static std::string getTimeTextString(long endTime);
    // Valid until the next call.
    const char* getLocalisedString(const char* key);
    std::string getDisplayCityName(const std::string& name);

    // --- what is on screen ----------------------------------------------------------------
    // The class name of the screen on top ("SplashLayer", "StreetLayer", "ShopWindowLayer" ...),
    // "" when none is.
    std::string topScreenName() const;

    // --- fields ---------------------------------------------------------------------------
    std::unique_ptr<DataManager> dataManager;
    // Tells the player when her progress could not be saved (or cannot be, on a read-only save).
    SaveNotice saveNotice;
    std::unique_ptr<SettingsManager> settingsManager;
    std::unique_ptr<Lumo_I18n> i18n;
    float imageScale = 1.0f;
    engine::Size excess;
    engine::RefPtr<GameScene> gameScene;
    std::string currentMusic;
    engine::RefPtr<MenuScene> menuScene;
    std::string localisedText;
    std::string pendingProductId;
    int32_t pendingPurchaseState = 0;
    int32_t newPlayerStartTime = 0;
    int32_t leftShopCount = 0;

  private:
    void setupServices();
    void setupRatingPrompt();
    void showMenuScene();
    void dropGameScene();
    void checkpointSave();
    void serviceHostAnswers();
    void resumeAfterAd();

    std::string startError_;
    // Set by an ad's start, cleared when any of its ends resumes the game.
    bool pausedForAd_ = false;
};
