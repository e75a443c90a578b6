// Pictures of the splash (both modes), the main menu, both character-creation pages and the
// tutorial at the small and the large layout, written to build/screens-shots/ for a look.
#include "ScreenFixture.h"
#include "avatar/CreateCharacterLayer.h"
#include "engine/TextInput.h"

using namespace screentest;

namespace {

// Brings the menu screens to chosen moments and writes each as a picture, once per window size.
// SetUp drops the menu scene after the resize, so the next goTo call builds its layers at that
// size. Only the file's existence and size are checked; the look is left to the eye.
struct Window {
    float w, h;
};

class MenuScreenshotTest : public ScreenTest, public ::testing::WithParamInterface<Window> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useWindow(GetParam().w, GetParam().h);
        app->menuScene = nullptr;
    }
    // The window's name goes into the file name, so the four cases do not overwrite each other's
    // pictures.
    void shoot(const std::string& name) {
        std::string path = screenshot(name + "_" + windowName());
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_GT(std::filesystem::file_size(path), 4000u) << path;
    }
};

}  // namespace

TEST_P(MenuScreenshotTest, SplashAndMainMenu) {
    app->goToSplash(false);
    runFor(1.0);
    shoot("splash_publisher");
    // 3.4 s in all, shortly after the change of pictures at 3 s, so the cross-fade is caught
    // halfway.
    runFor(2.4);
    shoot("splash_crossfade");
    runFor(2.0);
    shoot("main_menu");
    app->goToSplash(true);
    runFor(0.5);
    shoot("splash_curtains");
}

TEST_P(MenuScreenshotTest, CharacterCreationPages) {
    app->goToCharacterCreate();
    runFor(0.8);
    shoot("charcreate_carousel");
    auto* screen = dynamic_cast<CreateCharacterLayer*>(app->menuScene->characterCreateLayer.get());
    ASSERT_NE(screen, nullptr);
    screen->pageScroller->moveToPage(4);
    runFor(1.0);
    screen->doneButtonPressed();
    runFor(1.5);
    // The tap gives the name field the input; without it the inserted text would have no receiver.
    tap(centreOf(screen->inputFrame.get()));
    engine::TextInputManager::getInstance().insertText("Annabelle");
    shoot("charcreate_details");
    // An empty name is what makes the OK button show the error.
    screen->nameField->setString("");
    screen->characterOKButtonPressed();
    shoot("charcreate_name_error");
}

TEST_P(MenuScreenshotTest, Tutorial) {
    app->goToTutorial();
    runFor(0.8);
    shoot("tutorial");
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuScreenshotTest,
                         ::testing::Values(Window{480, 320}, Window{568, 320}, Window{800, 480},
                                           Window{1024, 768}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });
