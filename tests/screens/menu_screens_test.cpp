// The splash (pictures and curtains), the main menu and the tutorial, driven through the routing
// as the game runs them, on the virtual clock.
#include <map>
#include <string>

#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "avatar/CreateCharacterLayer.h"
#include "ui/MainMenuLayer.h"
#include "ui/SplashLayer.h"
#include "ui/TutorialLayer.h"

using namespace screentest;

namespace {

// Follows the game's own route from the splash to the street and judges it by the layers' state,
// the log lines and the recorded sound calls. A screen is looked up by its slot in the menu scene
// and has to be fetched again after each change of screen, since the route replaces the layers.
// Log lines and sounds are counted, not just looked for, so that leaving a screen twice shows up.
// The waits are chosen to fall shortly before and shortly after the moment under test.
class MenuScreensTest : public ScreenTest {
  protected:
    // Gives null without a menu scene. As dynamic_cast passes null on, one ASSERT_NE on shown()
    // covers a missing scene, an empty slot and a layer of another type.
    engine::Layer* top(MenuScene::Slot slot) {
        return app->menuScene ? app->menuScene->layerIn(slot) : nullptr;
    }
    template <class T>
    T* shown(MenuScene::Slot slot) {
        return dynamic_cast<T*>(top(slot));
    }
    // Counts lines that contain the text, so "#SPLASH: leaving the splash" finds the line of
    // either mode, while the form with "(pictures)" or "(curtains)" finds one mode only.
    int countLog(const std::string& needle) {
        int n = 0;
        for (const auto& l : log.lines()) n += l.find(needle) != std::string::npos;
        return n;
    }
    int effectsPlayed(const std::string& file) {
        int n = 0;
        for (const auto& c : audio->callsOf("playEffect")) n += c.file == file;
        return n;
    }
};

}  // namespace

TEST_F(MenuScreensTest, SplashPicturesCrossFadeAfterThreeSecondsAndEndOnceAtFour) {
    app->goToSplash(false);
    runFor(0.05);
    auto* splash = shown<SplashLayer>(MenuScene::Slot::Splash);
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->publisherSplash);
    EXPECT_EQ(splash->publisherSplash->textureName(), "splash_pelto_new.png");
    // The clock stands at 2.95 s after this step and at 3.05 s after the next, on either side of
    // the change at 3 s.
    runFor(2.9);
    EXPECT_FALSE(splash->secondSplashShown);
    runFor(0.1);
    EXPECT_TRUE(splash->secondSplashShown);
    ASSERT_TRUE(splash->secondSplash);
    EXPECT_EQ(splash->secondSplash->textureName(), "splash.png");
    engine::Sprite* second = splash->secondSplash.get();
    splash->switchToSecondSplash();  // a second call adds nothing
    EXPECT_EQ(splash->secondSplash.get(), second);
    // 3.95 s, still before the end; the following step leads to 4.10 s.
    runFor(0.9);
    EXPECT_TRUE(splash->getControlsOn());
    runFor(0.15);
    EXPECT_FALSE(splash->getControlsOn());  // ended at 4 s: the exit curtain closes
    EXPECT_EQ(effectsPlayed("settings_press.wav"), 1);
    // Time for the exit curtain to close and the main menu to take over; the splash's slot must
    // then be empty.
    runFor(1.0);
    EXPECT_NE(shown<MainMenuLayer>(MenuScene::Slot::MainMenu), nullptr);
    EXPECT_FALSE(app->menuScene->splashLayer);
    EXPECT_EQ(countLog("#SPLASH: leaving the splash (pictures)"), 1);
}

TEST_F(MenuScreensTest, CurtainTappedEarlyEndsAtOnceAndTheTimerThenDoesNothing) {
    app->goToSplash(true);
    // Well before the 1.2 s at which the curtains would end by themselves.
    runFor(0.5);
    auto* splash = shown<SplashLayer>(MenuScene::Slot::Splash);
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->publisherSplash);
    engine::Sprite* left = findSprite(splash, "loading_curtain_left.png");
    ASSERT_NE(left, nullptr);
    tap({100, 160});
    // No exit transition in curtain mode: straight to the first game screen (no player yet).
    EXPECT_EQ(countLog("#SPLASH: leaving the splash (curtains)"), 1);
    EXPECT_FALSE(app->menuScene->splashLayer);
    EXPECT_NE(shown<CreateCharacterLayer>(MenuScene::Slot::CharacterCreate), nullptr);
    // Runs to 2.5 s, past the curtains' own end. A timer still alive would log a second leave, and
    // the shorter text below would count it in either mode.
    runFor(2.0);
    EXPECT_EQ(countLog("#SPLASH: leaving the splash"), 1);
}

TEST_F(MenuScreensTest, CurtainsEndByThemselvesAfterOnePointTwoSeconds) {
    app->goToSplash(true);
    // 1.15 s and then 1.25 s enclose the moment at 1.2 s.
    runFor(1.15);
    EXPECT_EQ(countLog("#SPLASH: leaving the splash"), 0);
    runFor(0.1);
    EXPECT_EQ(countLog("#SPLASH: leaving the splash (curtains)"), 1);
}

TEST_F(MenuScreensTest, FullScreenPicturesFillEveryWindowByTheFittedScale) {
    // For the first three windows the scale is the larger of width / 480 and height / 320, so that
    // no edge stays bare: 800x480 gives 1.667 against 1.5. For 1024x768 the larger ratio is 2.4
    // and the expected scale is half of it.
    struct Case {
        float w, h, scale;
    } cases[] = {
        {480, 320, 1.0f}, {568, 320, 568.0f / 480.0f}, {800, 480, 800.0f / 480.0f}, {1024, 768, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        useWindow(c.w, c.h);
        // Dropped so that goToMainMenu() builds its layers for the window just set, not for the
        // one of the last round.
        app->menuScene = nullptr;
        app->goToMainMenu();
        runFor(0.05);
        auto* menu = shown<MainMenuLayer>(MenuScene::Slot::MainMenu);
        ASSERT_NE(menu, nullptr);
        EXPECT_NEAR(menu->background->getScale(), c.scale, 1e-4);
        engine::Size win = engine::Director::getInstance().getWinSize();
        engine::Vec2 play = menu->playButton->getPosition();
        // The button sits at a share of the window, not at a fixed point: in a window 320 high, y
        // is 44.8.
        EXPECT_FLOAT_EQ(play.x, 0.5f * win.width);
        EXPECT_FLOAT_EQ(play.y, 0.14f * win.height);
        engine::Label* caption = findLabel(menu, text("Play"));
        ASSERT_NE(caption, nullptr);
        EXPECT_FLOAT_EQ(caption->getFontSize(), GameApp::convertToiPadFloat(26));
        EXPECT_EQ(countLabels(menu, text("Play")), 2);  // with its shadow
    }
}

TEST_F(MenuScreensTest, MainMenuPlaysNewyorkAndItsBackKeyAsksToQuit) {
    app->goToMainMenu();
    runFor(0.6);
    auto* menu = shown<MainMenuLayer>(MenuScene::Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(app->sound().currentMusic(), "newyork_menu.ogg");
    EXPECT_TRUE(menu->getControlsOn());
    // Opening the quit popup takes the controls away from the menu and closing it gives them back;
    // if that failed, the menu would stay dead behind a closed popup.
    menu->keyBackClicked();
    EXPECT_TRUE(log.contains("#KEY_CLICK_DB: doBackKeyAction (main menu)"));
    ASSERT_NE(menu->getPopup(), nullptr);
    EXPECT_FALSE(menu->getControlsOn());
    menu->popupCloseButtonPressed();
    EXPECT_EQ(menu->getPopup(), nullptr);
    EXPECT_TRUE(menu->getControlsOn());
}

// From the launch to the open main menu every picture is read once: the main menu's curtain takes
// the pictures the splash's curtain has just let go before the cache is purged.
TEST_F(MenuScreensTest, TheWayToTheMainMenuDecodesEveryPictureOnce) {
    std::map<std::string, int> decoded;
    // The observer holds a reference to the local map, while the cache is a singleton that
    // outlives the test. It must therefore be cleared before the map goes out of scope.
    engine::TextureCache::getInstance().setDecodeObserver([&](const std::string& path) { ++decoded[path]; });
    app->goToSplash(false);
    runFor(7.0);
    engine::TextureCache::getInstance().setDecodeObserver(nullptr);
    auto* menu = shown<MainMenuLayer>(MenuScene::Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->getControlsOn());
    // These three are asked for by name because the loop over the map sees only pictures that were
    // decoded at all. A picture never read gives 0 here and fails.
    for (const char* picture : {"loading_curtain_left.png", "loading_curtain_right.png", "UI_dim.png"}) {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(picture);
        EXPECT_EQ(decoded[path], 1) << picture;
    }
    for (const auto& [path, times] : decoded) EXPECT_EQ(times, 1) << path;
}

TEST_F(MenuScreensTest, PlayLeavesOnceForTheFirstGameScreen) {
    app->goToMainMenu();
    runFor(0.6);
    auto* menu = shown<MainMenuLayer>(MenuScene::Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    tap(menu->playButton.get());
    tap(menu->playButton.get());  // during the exit transition: nothing
    // Calls the handler directly, past the button's own touch handling, so the guard against a
    // second leave is tested in the handler itself.
    menu->continueButtonPressed();
    EXPECT_EQ(effectsPlayed("settings_press.wav"), 1);
    runFor(1.0);
    EXPECT_EQ(countLog("#PELTOPLUGIN: tracking event start_game"), 1);
    EXPECT_NE(shown<CreateCharacterLayer>(MenuScene::Slot::CharacterCreate), nullptr);
}

// The separator is the four characters backslash, n, backslash, n as they stand in the text, not
// two line feeds. The index is the byte offset of its first occurrence, or -1: in the first case
// it is 5 and the body starts at 5 + 4 = 9. An index of 0 still counts as a heading, an empty one,
// which is why hasHeading is checked apart from the text.
TEST(TutorialTextTest, IntroSplitsAtTheFirstLiteralSeparator) {
    struct Case {
        std::string full;
        int index;
        bool heading;
        std::string first, body;
    } cases[] = {
        {"Hello\\n\\nWorld", 5, true, "Hello", "World"},
        {"A\\n\\nB\\n\\nC", 1, true, "A", "B\\n\\nC"},  // the second stays in the body as written
        {"No heading here", -1, false, "", "No heading here"},
        {"\\n\\nOnly body", 0, true, "", "Only body"},
        {"Heading only\\n\\n", 12, true, "Heading only", ""},
        {"Real\n\nline feeds", -1, false, "", "Real\n\nline feeds"},
        {"", -1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        TutorialLayer::IntroText t = TutorialLayer::splitIntro(c.full);
        EXPECT_EQ(t.index, c.index);
        EXPECT_EQ(t.hasHeading, c.heading);
        EXPECT_EQ(t.heading, c.first);
        EXPECT_EQ(t.body, c.body);
    }
    // The body is kept to 9999 bytes, never cutting a character in two.
    std::string longBody;
    while (longBody.size() < 12000) longBody += "\xC3\xA9";  // é
    TutorialLayer::IntroText t = TutorialLayer::splitIntro("H\\n\\n" + longBody);
    EXPECT_LE(t.body.size(), 9999u);
    // Each character here takes two bytes, so an odd size would mean half a character at the end.
    // The limit of 9999 is odd, which leaves 9998 as the longest whole body.
    EXPECT_EQ(t.body.size() % 2, 0u);
}

TEST_F(MenuScreensTest, TutorialShowsHeadingAndBodyAndPlayOpensTheStreet) {
    app->dataManager->createPlayer("Ann", 4, 16);
    // A city other than the first is chosen, so that the last check can tell a street opened with
    // index 0 from one that kept the player's choice.
    app->dataManager->userChoseCity(2);
    app->goToTutorial();
    runFor(0.6);
    auto* tutorial = shown<TutorialLayer>(MenuScene::Slot::Tutorial);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(app->sound().currentMusic(), "newyork_menu.ogg");
    EXPECT_TRUE(log.contains("#TUTORIAL: index:"));
    // The expected parts come from the same split of the shipped text, so a new wording of the
    // intro does not break the test, as long as it has a heading.
    TutorialLayer::IntroText intro = TutorialLayer::splitIntro(text("Intro"));
    ASSERT_TRUE(intro.hasHeading);
    ASSERT_TRUE(tutorial->headingLabel);
    EXPECT_EQ(tutorial->headingLabel->getString(), intro.heading);
    EXPECT_EQ(tutorial->bodyLabel->getString(), intro.body);
    // The body stays inside the panel.
    EXPECT_LE(tutorial->bodyLabel->getContentSize().width, tutorial->panel->getContentSize().width);

    tutorial->keyBackClicked();
    EXPECT_TRUE(log.contains("#KEY_CLICK_DB: doBackKeyAction (tutorial layer)"));
    ASSERT_NE(tutorial->getPopup(), nullptr);
    tutorial->quitCloseButtonPressed();
    EXPECT_TRUE(tutorial->getControlsOn());

    tap(tutorial->playButton.get());
    tutorial->continueButtonPressed();                  // a second press during the exit does nothing
    EXPECT_EQ(effectsPlayed("settings_press.wav"), 2);  // the quit popup's close, then Play
    runFor(1.0);
    ASSERT_TRUE(app->gameScene);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), app->gameScene.get());
    ASSERT_NE(app->dataManager->getCurrentCity(), nullptr);
    EXPECT_EQ(app->dataManager->getCurrentCity()->name, "Newyork");  // the street opens with index 0
}
