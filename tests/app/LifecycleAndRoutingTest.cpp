// Instance set-up, lifecycle calls and the routing between the two scenes and their slots.
#include "AppTestSupport.h"
#include "data/Player.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "platform/APKExpansionHelper.h"
#include "platform/AdColonyWrapperX.h"
#include "test_support/GameScriptCommands.h"

// Stops short of the launch, so what is checked here is the work of initInstance alone: the shared
// objects, the store and advertising delegates, and the service calls made to the host.
TEST_F(AppTest, InstanceSetUpWiresTheSharedObjectsAndServices) {
    startApp(false);
    EXPECT_EQ(Common::theSharedCommon()->application, app.get());
    ASSERT_TRUE(app->dataManager);
    ASSERT_TRUE(app->settingsManager);
    ASSERT_TRUE(app->i18n);
    EXPECT_FALSE(app->dataManager->getCitiesForWorld().empty());
    EXPECT_EQ(app->leftShopCount, 0);
    EXPECT_FALSE(app->gameScene);
    EXPECT_FALSE(app->menuScene);
    // Both options written back as read.
    EXPECT_TRUE(engine::UserDefaults::getInstance().contains("OPTION_SFX_ON"));
    EXPECT_TRUE(engine::UserDefaults::getInstance().contains("OPTION_MUSIC_ON"));

    EXPECT_EQ(IAPWrapperX::getProductCount(), 3);
    EXPECT_EQ(IAPWrapperX::getProductIdAtIndex(2), "com.trendora.world.coins_45000");
    EXPECT_EQ(IAPWrapperX::getRewardAtIndex(0), 1000);
    EXPECT_EQ(IAPWrapperX::sharedInstance()->getDelegate(), app.get());
    EXPECT_EQ(AdColonyWrapperX::sharedInstance()->getDelegate(), app.get());

    // The whole list is compared, so an extra, missing or reordered host call fails the test, not
    // just a wrong argument.
    std::vector<std::string> order;
    for (const auto& c : host->calls()) order.push_back(c.method);
    std::vector<std::string> expected = {
        "iapSetup",   "iapRequestItemData",        "googleAnalyticsInit",     "googleAnalyticsSendScreen",
        "adjustInit", "appiraterPassLocalisation", "appiraterPassThresholds", "appiraterPassAppId"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(std::get<std::string>(host->callsOf("googleAnalyticsSendScreen")[0].args[0]), "Home Screen");
    EXPECT_EQ(hostArgText(host->callsOf("adjustInit")[0].args[1]), "true");
    auto thresholds = host->callsOf("appiraterPassThresholds")[0].args;
    EXPECT_EQ(hostArgText(thresholds[0]), "-1");
    EXPECT_EQ(hostArgText(thresholds[3]), "3");
    EXPECT_EQ(std::get<std::string>(host->callsOf("appiraterPassAppId")[0].args[0]), "com.trendora.world");
    // 0.002083 of a day is about 180 seconds (0.002083 x 86400 = 179.97).
    EXPECT_TRUE(log.contains("#APPIRATER: day fraction is 0.002083"));
    EXPECT_FALSE(log.contains("%s"));  // the application name went into the rating texts
}

// The file is a well-formed plist without the world's content, so it is the reading of the world
// that fails, not the parsing. The launch must end with an error that names the file and with no
// scene running. startApp is not used because it expects the launch to succeed.
TEST_F(AppTest, ABrokenWorldStopsTheLaunch) {
    std::filesystem::create_directories(dir + "/assets");
    std::ofstream(dir + "/assets/World.txt")
        << "<plist><dict><key>nothing</key><string>here</string></dict></plist>";
    // Replaces the search paths set up by the fixture, so the shipped World.txt is not found
    // instead. It has to happen before initInstance.
    engine::FileUtils::getInstance().setSearchPaths({dir + "/assets"});
    app = std::make_unique<GameApp>();
    registerGameScreens(screenMakers());
    app->initInstance();
    EXPECT_FALSE(app->applicationDidFinishLaunching());
    EXPECT_NE(app->startError().find("World.txt"), std::string::npos);
    EXPECT_FALSE(app->menuScene);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), nullptr);
}

TEST_F(AppTest, ABrokenOrMissingEnglishTextFileStopsTheLaunch) {
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file
        const char* error;
    };
    // In each case the text file is bad in a different way: absent, broken off inside a tag, or
    // valid XML without a single text.
    const Case cases[] = {
        {"missing", nullptr, "Localisation file 'values-en.xml' was not found"},
        {"cut short", "<resources><string name=\"OK\">OK</string><string name=",
         "Localisation file 'values-en.xml' is not XML"},
        {"no texts", "<resources/>", "Localisation file 'values-en.xml' holds no texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The element's distance from the array start is its index, which gives the directories
        // assets-0 to assets-2. This needs the loop variable to be a reference.
        const std::string assets = dir + "/assets-" + std::to_string(&c - cases);
        std::filesystem::create_directories(assets);
        // A good world is put beside the bad text file, so the launch can fail over the texts
        // alone.
        std::filesystem::copy_file(std::string(TRENDORA_SOURCE_DIR) + "/assets/World.txt",
                                   assets + "/World.txt");
        if (c.contents) std::ofstream(assets + "/values-en.xml") << c.contents;
        engine::FileUtils::getInstance().setSearchPaths({assets});
        // Hides the fixture's log on purpose of scope: each case sees its own lines, so a line
        // from an earlier case cannot satisfy the check.
        engine::LogCapture log;
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        EXPECT_FALSE(app->applicationDidFinishLaunching());
        // rfind from position 0 matches just at the start, so the error must begin with the
        // expected words and may go on with details.
        EXPECT_EQ(app->startError().rfind(c.error, 0), 0u) << app->startError();
        EXPECT_EQ(app->launchError(), app->startError());
        EXPECT_TRUE(log.contains("#LOCAL: : 'values-en.xml' "));
        EXPECT_FALSE(app->menuScene);
        // Ends this app before the next is made. Assigning to `app` alone would build the new one
        // while the old one still existed.
        app.reset();
    }
}

TEST_F(AppTest, LifecycleCallsLogAndPauseOrResume) {
    startApp();
    auto& d = engine::Director::getInstance();
    struct Case {
        void (GameApp::*call)();
        const char* line;
        bool paused;
    } cases[] = {
        {&GameApp::applicationWillResignActive, "DBG_APP_DEL: applicationWillResignActive", true},
        {&GameApp::applicationDidBecomeActive, "DBG_APP_DEL: applicationDidBecomeActive", false},
        {&GameApp::applicationDidEnterBackground, "DBG_APP_DEL: applicationDidEnterBackground", true},
        {&GameApp::applicationWillEnterForeground, "DBG_APP_DEL: applicationWillEnterForeground", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared in each round, so the count of 1 below belongs to this call alone.
        audio->clearCalls();
        (app.get()->*c.call)();
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(d.isPaused(), c.paused);
        EXPECT_EQ(d.isAnimating(), !c.paused);
        EXPECT_EQ(audio->callsOf(c.paused ? "pauseMusic" : "resumeMusic").size(), 1u);
    }
    // Counted over the launch and the four calls together.
    EXPECT_EQ(host->callsOf("hideLoadingSpinner").size(), 1u);
}

// Launching is enough to get the menu scene running with the splash in its slot; no frame has to
// pass.
TEST_F(AppTest, LaunchShowsTheSplashInTheMenuScene) {
    standInScreens();
    startApp();
    ASSERT_TRUE(app->menuScene);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), app->menuScene.get());
    ASSERT_TRUE(app->menuScene->splashLayer);
    EXPECT_EQ(app->topScreenName(), "SplashLayer");
    // The splash is not a back-key delegate.
    EXPECT_TRUE(journal.empty());
}

TEST_F(AppTest, RoutesToScreensThatAreNotBuiltYetAreLoggedAndLeaveTheSlotEmpty) {
    // Screens that cannot be made (as before their areas register them).
    auto none = []() -> engine::RefPtr<engine::Layer> { return nullptr; };
    // Written out again because this maker takes a flag, and the street's takes a city, while
    // `none` takes no argument.
    screenMakers().splash = [](bool) -> engine::RefPtr<engine::Layer> { return nullptr; };
    screenMakers().mainMenu = none;
    screenMakers().tutorial = none;
    screenMakers().characterCreate = none;
    screenMakers().street = [](int) -> engine::RefPtr<engine::Layer> { return nullptr; };
    // The launch still succeeds without a splash; the missing screen is a log line, not a start
    // error.
    startApp();
    EXPECT_TRUE(log.contains("#DBG_APPDEL: no SplashLayer to show"));
    app->userLeftSplash(true);
    EXPECT_FALSE(app->menuScene->mainMenuLayer);
    app->userLeftMainMenu();  // no player: character creation
    EXPECT_TRUE(log.contains("#DBG_APPDEL: no CreateCharacterLayer to show"));
    app->userCreatedCharacter(4, "Ann", 16);
    app->userLeftTutorial();
    // The game scene is made although the street could not be, so the calls below run with a scene
    // whose slot is empty.
    ASSERT_TRUE(app->gameScene);
    EXPECT_FALSE(app->gameScene->currentLayer);
    EXPECT_TRUE(log.contains("#DBG_APPDEL: no StreetLayer to show for city 0"));
    // These would normally go on to the street. With none there they must do nothing, and the top
    // screen's name is then "".
    app->userLeftShop();
    app->updateStreetLayerMoneyHUD(true);
    app->pauseSound();
    EXPECT_EQ(app->topScreenName(), "");
}

// Follows the scene's children and its slots separately, because hiding a layer treats the two
// differently. Each count below depends on the steps before it.
TEST_F(AppTest, MenuSlotsShowAndHideWithBackKeyRegistration) {
    standInScreens();
    startApp();
    MenuScene& menu = *app->menuScene;
    menu.showMainMenuLayer();
    EXPECT_EQ(journal.back(), "mainMenu: addAsKeyboardDelegate");
    EXPECT_EQ(menu.getChildrenCount(), 2u);  // the splash is removed by its own hide only
    menu.hideSplashLayer();
    EXPECT_EQ(menu.getChildrenCount(), 0u);  // hiding removes every child of the scene
    EXPECT_FALSE(menu.splashLayer);
    EXPECT_TRUE(menu.mainMenuLayer);  // ... but empties only its own slot

    // The slot still holds the menu that the splash's hide took out of the scene. Showing it twice
    // must leave one child, not two or three.
    menu.showMainMenuLayer();
    menu.showMainMenuLayer();  // a filled slot is cleared first
    EXPECT_EQ(menu.getChildrenCount(), 1u);
    journal.clear();
    menu.hideMainMenuLayer();
    EXPECT_EQ(journal, std::vector<std::string>{"mainMenu: removeAsKeyboardDelegate"});
    EXPECT_FALSE(menu.mainMenuLayer);
    menu.hideMainMenuLayer();  // empty: nothing
    EXPECT_EQ(journal.size(), 1u);

    // The second call replaces the first splash, so one child remains and it is the one made in
    // resume mode.
    menu.showSplashLayer(false);
    menu.showSplashLayer(true);
    EXPECT_EQ(menu.getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<StandInScreen*>(menu.splashLayer.get())->kind(), "splash(resume)");
}

// Walks the whole path of a first run: splash, main menu, character creation, tutorial, street.
TEST_F(AppTest, ANewPlayerGoesThroughCreationAndTheTutorialToTheStreet) {
    standInScreens();
    startApp();
    app->userLeftSplash(true);
    EXPECT_EQ(app->topScreenName(), "MainMenuLayer");
    app->userLeftMainMenu();
    EXPECT_EQ(app->topScreenName(), "CreateCharacterLayer");
    // An exact comparison works because the virtual clock stands still until the test advances it.
    EXPECT_EQ(app->newPlayerStartTime, clock->nowSeconds());
    EXPECT_TRUE(log.contains("#PELTOPLUGIN: tracking event start_game, withParams: 0"));

    app->userCreatedCharacter(4, "Ann", 16);
    ASSERT_NE(app->dataManager->getThePlayer(), nullptr);
    EXPECT_EQ(app->dataManager->getThePlayer()->name, "Ann");
    EXPECT_EQ(app->dataManager->getThePlayer()->lastVisitedCity, 2);
    EXPECT_EQ(app->topScreenName(), "TutorialLayer");
    EXPECT_FALSE(app->menuScene->characterCreateLayer);

    app->userLeftTutorial();
    // Lets a few frames pass before asking the Director which scene is running.
    runFor(0.1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), app->gameScene.get());
    ASSERT_NE(street(), nullptr);
    // The street is opened with 0, while the data manager's current city is the one at index 2,
    // the same index stored as the player's last visited city.
    EXPECT_EQ(street()->city, 0);
    EXPECT_EQ(app->dataManager->getCitiesForWorld()[2].get(), app->dataManager->getCurrentCity());
    EXPECT_EQ(app->topScreenName(), "StreetLayer");
}

TEST_F(AppTest, AReturningPlayerGoesToTheLastCityOrTheAllowance) {
    {
        // A separate DataManager writes the save and is gone before the app starts, so the app can
        // know of Bea just through what was stored.
        auto dm = std::make_unique<DataManager>();
        ASSERT_TRUE(dm->loadWorld());
        dm->createPlayer("Bea", 2, 16);
        dm->setLastVisitedCity(3);
    }
    standInScreens();
    startApp();
    app->settingsManager->requireCreditCardRefill();  // first run: stores today
    app->loadFirstGameScreen();
    runFor(0.1);
    // The start time belongs to new players; it stays 0 for one who was loaded.
    EXPECT_EQ(app->newPlayerStartTime, 0);
    ASSERT_NE(street(), nullptr);
    EXPECT_EQ(street()->city, 3);
    EXPECT_EQ(app->dataManager->getCurrentCity(), app->dataManager->getCitiesForWorld()[3].get());

    // Next UTC day: the allowance screen, the game scene dropped and the timer restarted.
    clock->advance(86400);
    app->loadFirstGameScreen();
    runFor(0.1);
    EXPECT_FALSE(app->gameScene);
    EXPECT_EQ(app->topScreenName(), "CreditCardLayer");
    // The day is marked by the payment, not by the receipt: a game closed on it shows it again.
    EXPECT_TRUE(app->settingsManager->requireCreditCardRefill());
    EXPECT_EQ(app->dataManager->payAllowance(), AllowanceResult::Paid);
    EXPECT_FALSE(app->settingsManager->requireCreditCardRefill());
    app->userExceptedAllowance();
    runFor(0.1);
    ASSERT_NE(street(), nullptr);
    // The allowance was a detour: the player comes back to city 3, not to the street a new player
    // gets.
    EXPECT_EQ(street()->city, 3);
}

TEST_F(AppTest, ForegroundWithTheAllowanceDueReopensTheSplashInResumeMode) {
    standInScreens();
    startApp();
    // The first question stores today, so the first return to the foreground below finds nothing
    // due.
    app->settingsManager->requireCreditCardRefill();
    app->userCreatedCharacter(1, "Cy", 16);
    app->userLeftTutorial();
    runFor(0.1);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    runFor(0.1);
    EXPECT_EQ(app->topScreenName(), "StreetLayer");  // not due: the screen stays

    // The same pair of calls as before, now a day later, so the date is the one thing that
    // differs.
    clock->advance(86400);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    runFor(0.1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), app->menuScene.get());
    EXPECT_EQ(dynamic_cast<StandInScreen*>(app->menuScene->splashLayer.get())->kind(), "splash(resume)");
    EXPECT_TRUE(app->gameScene);  // kept while the splash shows
    // Leaving the resumed splash takes the player to the allowance and not straight back to the
    // street.
    app->userLeftSplash(false);
    EXPECT_EQ(app->topScreenName(), "CreditCardLayer");
}

TEST_F(AppTest, StreetOperationsAreForwardedToTheStreet) {
    standInScreens();
    startApp();
    app->userChoseCity(1);
    ASSERT_NE(street(), nullptr);
    // Drops the entries from opening the street, so the comparison below holds the forwarded calls
    // alone.
    journal.clear();
    app->userLeftCitySelect();
    app->userLeftSettings();
    app->userLeftWardrobe();
    app->userLeftChallenge();
    app->userLeftPhotoshoot();
    app->userTransferedFromWardrobeToPhotoshoot();
    app->userTransferedFromPhotoshootToWardrobe();
    app->userLeftExclusive();
    app->updateStreetLayerMoneyHUD(true);
    app->screenshotSaveFinished(false);
    app->screenshotEmailFinished(1);
    std::vector<std::string> expected = {
        "street: userLeftCitySelect",        "street: userLeftSettings",
        "street: userLeftWardrobe",          "street: userLeftChallenge",
        "street: userLeftPhotoshoot",        "street: wardrobeToPhotoshoot",
        "street: photoshootToWardrobe",      "street: userLeftExclusive",
        "street: updateMoneyHUD 1",          "street: screenshotSaveFinished 0",
        "street: screenshotEmailFinished 1",
    };
    EXPECT_EQ(journal, expected);

    journal.clear();
    // For the street, pausing the sound means stopping its ambient loop, and resuming means
    // starting it again.
    app->pauseSound();
    app->resumeSound();
    EXPECT_EQ(journal, (std::vector<std::string>{"street: stopAmbientSound", "street: restartAmbientSound"}));

    // A new city replaces the street layer, unregistering the old one.
    journal.clear();
    // The old street must leave the back-key delegates before the new one joins them; the order of
    // the two lines shows it.
    app->userChoseCity(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"street: removeAsKeyboardDelegate",
                                                 "street: addAsKeyboardDelegate"}));
    EXPECT_EQ(street()->city, 4);
    EXPECT_EQ(app->gameScene->getChildrenCount(), 1u);
}

TEST_F(AppTest, GoingToCharacterCreationDropsTheGameScene) {
    standInScreens();
    startApp();
    app->userChoseCity(1);
    runFor(0.1);
    // A reference of the test's own keeps the scene alive after the app drops it, so its children
    // can still be counted. Zero means the scene was emptied, not merely let go.
    engine::RefPtr<GameScene> old = app->gameScene;
    app->goToCharacterCreate();
    runFor(0.1);
    EXPECT_FALSE(app->gameScene);
    EXPECT_EQ(old->getChildrenCount(), 0u);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), app->menuScene.get());
}

TEST_F(AppTest, DumpStateNamesTheScreenOnTop) {
    standInScreens();
    startApp();
    // The name holds an apostrophe, a space and double quotes. In JSON the double quotes need a
    // backslash and the apostrophe stays as it is; an unescaped quote would end the string early.
    app->userCreatedCharacter(3, "O'Brien \"x\"", 16);
    std::string json = gameStateJson(*app);
    EXPECT_NE(json.find("\"screen\": \"TutorialLayer\""), std::string::npos) << json;
    EXPECT_NE(json.find("O'Brien \\\"x\\\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"currentCityIndex\": 2"), std::string::npos) << json;
}

TEST_F(AppTest, KillAllCacheEmptiesTheSpriteFrameCache) {
    startApp();
    auto& frames = engine::SpriteFrameCache::getInstance();
    // A frame without a texture is enough here, since the cache is asked about the name alone. It
    // is passed as a temporary, so the test keeps no reference to it.
    frames.addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 4, 4)), "unused_frame.png");
    ASSERT_TRUE(frames.hasSpriteFrame("unused_frame.png"));
    app->killAllCache();
    EXPECT_FALSE(frames.hasSpriteFrame("unused_frame.png"));
    frames.addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 4, 4)), "city_frame.png");
    app->userChoseCity(1);  // changing city purges the frames as well
    EXPECT_FALSE(frames.hasSpriteFrame("city_frame.png"));
}

namespace {
// An archive that lists one file of 512 bytes and answers size 0 for other names.
class OneFileArchive : public ExpansionArchive {
  public:
    std::string path() const override { return "/obb/main.1.com.trendora.world.obb"; }
    std::vector<std::string> list() const override { return {"Paris_Spritesheet_shop.pvr.ccz"}; }
    size_t fileSize(const std::string& name) const override {
        return name == "Paris_Spritesheet_shop.pvr.ccz" ? 512 : 0;
    }
};
}  // namespace

TEST_F(AppTest, ResourcesExistInTheExpansionArchiveOrWhereTheHostSays) {
    // Set before startApp because the file count is logged during start-up.
    APKExpansionHelper::setArchive(std::make_shared<OneFileArchive>());
    startApp();
    EXPECT_TRUE(log.contains("#APKE: 1 files in expansion /obb/main.1.com.trendora.world.obb"));
    EXPECT_TRUE(app->doesResourceExist("Paris_Spritesheet_shop.pvr.ccz"));
    EXPECT_TRUE(host->callsOf("doesResourceExist").empty());  // the archive answered
    // This file is not in the archive, so the host is asked. It has no answer prepared yet, and
    // that counts as "does not exist".
    EXPECT_FALSE(app->doesResourceExist("Rio_Spritesheet_shop.pvr.ccz"));
    host->answer("doesResourceExist", true);
    EXPECT_TRUE(app->doesResourceExist("Rio_Spritesheet_shop.pvr.ccz"));
    // Two calls for two questions about the same file: the first "no" was not remembered, so the
    // host's later "yes" is seen.
    EXPECT_EQ(host->callsOf("doesResourceExist").size(), 2u);
    EXPECT_FALSE(app->doesResourceExist(""));
    // The archive is set for the whole process and would carry over into later tests. A failed
    // EXPECT above does not end the test, so this line is still reached.
    APKExpansionHelper::setArchive(nullptr);
}
