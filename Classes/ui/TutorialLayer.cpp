/*
 * Shows one page of introduction text on a panel and leaves it through the Play button.
 * doLoadingLayer fetches the localised text, has splitIntro cut it into heading and body, and
 * places both labels and the button as children of the panel, in fractions of its size. Play leads
 * through continueButtonPressed and startExitLayer to exitLayer, with controlsOn barring a second
 * pass; the back key asks for confirmation instead.
 */
#include "ui/TutorialLayer.h"

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"

using namespace screen_access;

namespace {

// The escaped backslashes make this four plain characters, backslash, n, backslash, n, and not two
// line breaks. splitIntro skips it with a fixed 4, so the two must change together.
constexpr const char* kSeparator = "\\n\\n";
constexpr size_t kMaxBody = 9999;

// At most `max` bytes without cutting a UTF-8 character in two.
std::string clipUtf8(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    // s[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut
    // would fall inside a character, so it moves back. With max 4, "abcé" is five bytes and s[4]
    // is the second byte of é; end drops to 3 and "abc" is returned.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace

// For the text Hi\n\nGo, with the separator as plain characters, index is 2, the heading "Hi" and
// the body "Go", taken from position 6. Later separators stay in the body. A separator at the very
// start still sets hasHeading, with an empty heading. The length limit applies just to a body that
// follows a separator.
TutorialLayer::IntroText TutorialLayer::splitIntro(const std::string& full) {
    IntroText out;
    size_t at = full.find(kSeparator);
    if (at == std::string::npos) {
        out.body = full;
        return out;
    }
    out.index = static_cast<int>(at);
    out.hasHeading = true;
    out.heading = full.substr(0, at);
    out.body = clipUtf8(full.substr(at + 4), kMaxBody);
    return out;
}

engine::RefPtr<TutorialLayer> TutorialLayer::makeLoading() {
    auto layer = engine::make<TutorialLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

void TutorialLayer::doLoadingLayer() {
    controlsOn = true;
    if (app()) app()->playMenuMusic("newyork");
    engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Vec2 centre(win.width / 2, win.height / 2);

    auto dim = engine::Sprite::create("UI_dim.png");
    dim->setPosition(centre);
    dim->setScale(imageScale());
    addChild(dim, 0);
    auto background = engine::Sprite::create("credit_bg.png");
    background->setPosition(centre);
    background->setScale(imageScale());
    addChild(background, 0);
    panel = engine::Sprite::create("UI_Intro_Tall.png");
    panel->setPosition(centre);
    addChild(panel, 1);
    auto girl = engine::Sprite::create("settings_girl_01.png");
    girl->setAnchorPoint({1, 0});
    girl->setPosition(win.width, 0);
    addChild(girl, 2);

    std::string full = localised("Intro");
    IntroText intro = splitIntro(full);
    engine::log("#TUTORIAL: index:%d", intro.index);
    engine::log("#TUTORIAL: fullString:'%s'", full.c_str());
    engine::Size panelSize = panel->getContentSize();
    float fontSize = GameApp::convertToiPadFloat(12);
    if (intro.hasHeading) {
        engine::log("#TUTORIAL: firstLine:'%s'", intro.heading.c_str());
        engine::log("#TUTORIAL: secondLine:'%s'", intro.body.c_str());
        headingLabel = engine::Label::create(intro.heading, "Arial-BoldMT", fontSize);
        headingLabel->setColor(engine::Color3B::white());
        headingLabel->setPosition(0.5f * panelSize.width, 0.9f * panelSize.height);
        panel->addChild(headingLabel, 1);
    }
    // The text box stays inside the panel's frame.
    engine::Size box = GameApp::convertToiPadSize({300, 250});
    // On a narrow panel 86% of its width wins over the converted 300, so lines wrap before they
    // reach the frame.
    box.width = std::min(box.width, 0.86f * panelSize.width);
    bodyLabel = engine::Label::create(intro.body, "Arial-BoldMT", fontSize, box,
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    bodyLabel->setColor(engine::Color3B::white());
    bodyLabel->setPosition(0.5f * panelSize.width, 0.6f * panelSize.height);
    panel->addChild(bodyLabel, 1);

    auto item = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                              whenControlsOn([this] { continueButtonPressed(); }));
    item->setTag(kPlayTag);
    engine::Size size = item->getContentSize();
    auto caption = engine::Label::create(localised("Play"), "Arial-BoldMT", GameApp::convertToiPadFloat(20));
    caption->setColor(engine::Color3B::white());
    caption->setPosition(size.width / 2, size.height / 2);
    item->addChild(caption, 2);
    float d = GameApp::convertToiPadFloat(1.5f);
    engine::Label::addDropShadow(caption.get(), {d, -d});
    item->setPosition(0.5f * panelSize.width, 0.14f * panelSize.height);
    playButton = item;
    auto menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    panel->addChild(menu, 2);

    finishLoadingLayer();
}

void TutorialLayer::continueButtonPressed() {
    if (!controlsOn) return;
    // Cleared before the exit starts, so a second press during it returns at the check above.
    controlsOn = false;
    stopAllActions();
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    startExitLayer([this] { exitLayer(); });
}

void TutorialLayer::exitLayer() {
    if (app()) app()->userLeftTutorial();
}

void TutorialLayer::doBackKeyAction() {
    engine::log("#KEY_CLICK_DB: doBackKeyAction (tutorial layer)");
    showQuitConfirmPopup();
}
