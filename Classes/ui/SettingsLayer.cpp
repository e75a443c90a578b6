/*
 * Runs the settings panel, with its sound switches, credits page, new-game question and ways out
 * to other services. setupDefault builds the whole panel once, with the credits page hidden and
 * its text left until the first visit. Three flags steer the rest: controlsOn blocks input while a
 * popup or an exit is under way, popupIsOurs lets the popup handlers act, and clearPending marks
 * the open popup as the new-game question. Leaving goes through the app object, which is told that
 * the user left.
 */
#include "ui/SettingsLayer.h"

#include <algorithm>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/GameScene.h"
#include "app/ScreenAccess.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/SettingsManager.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Touch.h"

using namespace screen_access;

using engine::Vec2;

namespace {

StreetRoutes* street() {
    GameApp* a = app();
    return a && a->gameScene ? a->gameScene->street() : nullptr;
}
City* currentCity() {
    GameApp* a = app();
    return a && a->dataManager ? a->dataManager->getCurrentCity() : nullptr;
}

// Language numbers (Lumo_I18n): 2 fr, 3 it, 4 de, 5 es, 7 nl, 8 pt, 10 pl, 11 tr.
float clearAndRateSize() {
    switch (deviceLanguage()) {
        case 2:
        case 4:
        case 5:
        case 7:
            return 18;
        case 3:
        case 8:
            return 16;
        default:
            return 20;
    }
}
// Languages for which buildCredits adds extra space after the later text lines.
bool widerCreditGaps() {
    const int l = deviceLanguage();
    return l == 2 || l == 10 || l == 8 || l == 11;
}

// A white caption with its shadow on a button, at `fx`, `fy` of the button.
void caption(engine::Node* button, const std::string& text, float size, float fx = 0.48f, float fy = 0.5f) {
    auto label = engine::Label::create(text, "Arial-BoldMT", conv(size));
    label->setColor({255, 255, 255});
    const engine::Size s = button->getContentSize();
    label->setPosition(fx * s.width, fy * s.height);
    // A long translation shrinks to stay on its button, with a margin on both sides of where it
    // is centred.
    const float room = 0.85f * 2 * std::min(fx, 1 - fx) * s.width;
    // The room is twice the distance from the label's centre to the nearer edge, less 15 percent.
    // On a button 200 wide with fx 0.48 that is 0.85 * 2 * 0.48 * 200 = 163.2, so a label 204 wide
    // is scaled to 0.8. A label that fits keeps its size.
    if (label->getContentSize().width > room) label->setScale(room / label->getContentSize().width);
    button->addChild(label, 2);
    if (auto shadow = engine::Label::addDropShadow(label.get(), Vec2(conv(1.5f), conv(-1.5f))))
        shadow->setScale(label->getScale());
}

}  // namespace

SettingsLayer::SettingsLayer() = default;
SettingsLayer::~SettingsLayer() = default;

engine::RefPtr<SettingsLayer> SettingsLayer::makeDefault() {
    auto layer = engine::make<SettingsLayer>();
    if (!layer->init()) return nullptr;
    layer->setupDefault();
    return layer;
}

// `at` is a fraction of the panel's size, and the menu lies at the panel's origin: on a panel of
// 400 by 300, {0.17, 0.56} becomes (68, 168). The panel must therefore exist first. Items added
// here also join panelButtons, which the credits page switches off and on together.
void SettingsLayer::addButton(engine::Menu* menu, engine::RefPtr<engine::MenuItem> item, int tag, Vec2 at) {
    const engine::Size p = panel->getContentSize();
    item->setTag(tag);
    item->setPosition(at.x * p.width, at.y * p.height);
    menu->addItem(item);
    panelButtons.push_back(item);
}

void SettingsLayer::setupDefault() {
    controlsOn = true;
    setTouchEnabled(true);
    const engine::Size win = winSize();
    const float W = win.width, H = win.height;

    auto dim = engine::Sprite::create("UI_dim.png");
    dim->setPosition(W / 2, H / 2);
    dim->setScale(imageScale());
    addChild(dim, 0);
    panel = engine::Sprite::create("Pop-up_settings.png");
    panel->setPosition(W / 2, H / 2);
    addChild(panel, 0);
    const engine::Size p = panel->getContentSize();

    const int lang = deviceLanguage();
    const float titleSize = lang == 3 || lang == 4 || lang == 8 ? 28 : 32;
    auto title = engine::Label::create(localised("Settings_Title"), "Arial-BoldMT", conv(titleSize),
                                       engine::Size(conv(200), 0), engine::TextHAlignment::Center);
    title->setColor({255, 255, 255});
    title->setPosition(0.5f * p.width, 0.9f * p.height);
    panel->addChild(title, 2);
    engine::Label::addDropShadow(title.get(), Vec2(conv(1.5f), conv(-1.5f)));

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    panel->addChild(menu, 3);

    sfxItem = engine::MenuItemImage::create("", "", "", whenControlsOn([this] { sfxButtonPressed(); }));
    addButton(menu.get(), sfxItem, kSfxTag, {0.17f, 0.56f});
    // Has to follow the creation of sfxItem, because it sets the pictures on that item from the
    // saved setting.
    updateSfxButton();
    musicItem = engine::MenuItemImage::create("", "", "", whenControlsOn([this] { musicButtonPressed(); }));
    addButton(menu.get(), musicItem, kMusicTag, {0.42f, 0.56f});
    updateMusicButton();

    auto textButton = [&](int tag, Vec2 at, const char* key, float size, std::function<void()> action) {
        auto item = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                                  whenControlsOn(std::move(action)));
        caption(item.get(), localised(key), size);
        addButton(menu.get(), item, tag, at);
    };
    textButton(kCreditsTag, {0.76f, 0.6875f}, "Settings_Credits", 20, [this] { creditsButtonPressed(); });
    textButton(kClearTag, {0.76f, 0.56f}, "Settings_Clear", clearAndRateSize(),
               [this] { clearButtonPressed(); });
    textButton(kRateUsTag, {0.76f, 0.4325f}, "Settings_RateUs", clearAndRateSize(),
               [this] { rateUsButtonPressed(); });

    auto close = engine::MenuItemImage::create("UI_Button_settings.png", "UI_Button_settings_selected.png",
                                               "", whenControlsOn([this] { closeButtonPressed(); }));
    caption(close.get(), localised("Continue"), 26, 0.5f, 0.5f);
    addButton(menu.get(), close, kCloseTag, {0.26f, 0.188f});
    // Mirrors the picture used for the Continue button, so one pair of images serves both sides of
    // the panel. A picture that cannot be made stays null instead of being flipped.
    auto flipped = [](const char* name) {
        auto node = engine::MenuItemImage::spriteForName(name);
        if (node) node->setFlipX(true);
        return node;
    };
    auto more = engine::MenuItemSprite::create(flipped("UI_Button_settings.png"),
                                               flipped("UI_Button_settings_selected.png"), nullptr,
                                               whenControlsOn([this] { moreGamesButtonPressed(); }));
    caption(more.get(), localised("More_Games"), lang == 11 ? 22 : 26, 0.525f, 0.56f);
    addButton(menu.get(), more, kMoreGamesTag, {0.74f, 0.188f});

    creditsLayer = engine::make<engine::Layer>();
    creditsLayer->init();
    creditsLayer->setVisible(false);
    addChild(creditsLayer, kCreditsDepth);
    auto creditsBackground = engine::Sprite::create("credits_bg.png");
    creditsBackground->setPosition(W / 2, H / 2);
    creditsBackground->setScale(imageScale());
    creditsLayer->addChild(creditsBackground, 0);
    popupIsOurs = false;
    clearPending = false;

    auto back = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                              whenControlsOn([this] { creditsCloseButtonPressed(); }));
    back->setTag(kCreditsBackTag);
    // With the anchor at the top left corner, the position below is that corner's distance from
    // the screen's edges, whatever the picture's size.
    back->setAnchorPoint({0, 1});
    back->setPosition(conv(5), H - conv(5));
    // This menu is a child of the settings layer, not of creditsLayer, so hiding the credits does
    // not hide it. Showing and closing the page must switch it separately, both its visibility and
    // its response to touches.
    creditsBackMenu = engine::Menu::create({back});
    creditsBackMenu->setPosition(0, 0);
    creditsBackMenu->setEnabled(false);
    creditsBackMenu->setVisible(false);
    addChild(creditsBackMenu, kCreditsBackDepth);
}

// --- toggles --------------------------------------------------------------------------------------

void SettingsLayer::updateSfxButton() {
    GameApp* a = app();
    // Without a settings manager the sound counts as on, so the button shows its normal picture.
    const bool on = !a || !a->settingsManager || a->settingsManager->getSfxOn();
    const char* picture = on ? "UI_Sfx.png" : "UI_Sfx_unselected.png";
    sfxItem->setNormalImageName(picture);
    sfxItem->setSelectedImageName(picture);
}

void SettingsLayer::updateMusicButton() {
    GameApp* a = app();
    const bool on = !a || !a->settingsManager || a->settingsManager->getMusicOn();
    const char* picture = on ? "UI_Music.png" : "UI_Music_unselected.png";
    musicItem->setNormalImageName(picture);
    musicItem->setSelectedImageName(picture);
}

void SettingsLayer::sfxButtonPressed() {
    GameApp* a = app();
    if (!controlsOn || creditsShown() || !a || !a->settingsManager) return;
    SettingsManager& settings = *a->settingsManager;
    // The setting is flipped first and read again below, so the picture, the click and the
    // branches all follow the new state. Switching on thus gives an audible click.
    settings.setSfxUserDefaults(!settings.getSfxOn());
    updateSfxButton();
    play(SoundSettingsPress);
    if (!settings.getSfxOn()) {
        // The click above is already silent; whatever plays stops now, the street's loop with it.
        play(SoundStopAll);
        if (StreetRoutes* s = street()) s->stopAmbientSound();
    } else if (StreetRoutes* s = street()) {
        // The street's own table: Tokyo and Rio have no ambience.
        s->restartAmbientSound();
    }
}

void SettingsLayer::musicButtonPressed() {
    GameApp* a = app();
    if (!controlsOn || creditsShown() || !a || !a->settingsManager) return;
    SettingsManager& settings = *a->settingsManager;
    settings.setMusicUserDefaults(!settings.getMusicOn());
    updateMusicButton();
    play(SoundSettingsPress);
    // Switching on starts the current city's track again; when there is no current city, nothing
    // is started.
    if (!settings.getMusicOn())
        a->stopMusic();
    else if (City* city = currentCity())
        a->playStreetMusic(city->musicfile);
}

// --- credits --------------------------------------------------------------------------------------

void SettingsLayer::setPanelButtonsEnabled(bool enabled) {
    for (const auto& item : panelButtons) item->setEnabled(enabled);
}

void SettingsLayer::creditsButtonPressed() {
    if (!controlsOn || creditsShown()) return;
    play(SoundSettingsPress);
    showCreditsLayer();
}

void SettingsLayer::showCreditsLayer() {
    // The panel remains visible beneath the credits page, so its buttons are disabled to keep them
    // from taking touches meant for the page.
    setPanelButtonsEnabled(false);
    creditsLayer->setVisible(true);
    creditsBackMenu->setEnabled(true);
    creditsBackMenu->setVisible(true);
    if (creditsBuilt) return;  // kept with its scroll offset
    buildCredits();
}

void SettingsLayer::buildCredits() {
    // Set before the work starts, so the lines are built once in the life of the layer and later
    // visits reuse the nodes.
    creditsBuilt = true;
    const engine::Size win = winSize();
    const float L = conv(kLineHeight);
    int last = -1;
    std::vector<std::string> lines;
    for (int i = 0; i < kMaxCreditLines; ++i) {
        const std::string key = "Credits_" + std::to_string(i);
        const std::string text = localised(key.c_str());
        engine::log("#DBG_SETTINGS: Test redits %d is '%s'", i, text.c_str());
        // The marker for an absent text ends the list. Keys must be numbered from 0 without gaps:
        // if Credits_5 is absent, Credits_6 is not read even if it exists.
        if (text.find("NO STRING!") != std::string::npos) break;
        last = i;
        lines.push_back(text);
    }
    // `last` is the index of the final line found, so 30 lines give 29 and n = 30. If even the
    // first key is absent, n is still 1 and the loop below uses an empty text for it.
    const int n = last + 1 > 0 ? last + 1 : 1;
    creditLines = n;
    engine::log("#DBG_SETTINGS: Total lines is %d", n);

    float gap = conv(kFirstGap);
    for (int j = 0; j < n; ++j) {
        const std::string text = j < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(j)] : "";
        engine::log("#DBG_SETTINGS: Credits %d is '%s'", j, text.c_str());
        engine::RefPtr<engine::Node> node;
        const bool picture = text.find(".png") != std::string::npos;
        // Added before the position is computed, so it pushes the picture itself down. The gap
        // below a picture is added afterwards and moves just what follows. A picture on the first
        // line gets no extra space above.
        if (picture && j != 0) gap += conv(kGapAbovePicture);
        const Vec2 at(0.5f * win.width, win.height - (static_cast<float>(j + 1) * L + gap));
        if (picture) {
            node = engine::Sprite::create(text);
            gap += conv(kGapBelowPicture);
        } else if (text.find("\\n") != std::string::npos) {
            // The test looks for a backslash followed by the letter n, two characters in the text,
            // not for a real line break. No node is made, but j still advances.
            continue;  // an empty line: only its height
        } else {
            auto label = engine::Label::create(text, "Arial-BoldMT", conv(12));
            label->setColor({255, 255, 255});
            // The shadow is the label's own child, so it scrolls with it.
            auto shadow = engine::Label::create(text, "Arial-BoldMT", conv(12));
            shadow->setColor({0, 0, 0});
            shadow->setOpacity(200);
            const engine::Size ls = label->getContentSize();
            shadow->setPosition(ls.width / 2 + conv(1.5f), ls.height / 2 - conv(1.5f));
            label->addChild(shadow, -1);
            node = label;
            if (widerCreditGaps() && j > 6) gap += conv(kLanguageGap);
        }
        node->setPosition(at);
        creditsLayer->addChild(node, 1);
        creditsNodes.push_back(node);
        // Kept in step with creditsNodes, one entry for each node at the same index. Scrolling
        // sets a node to its base position plus the offset, so repeated drags do not build up
        // rounding errors in the positions.
        creditsBasePositions.push_back(at);
    }
    creditsOffset = 0;
    creditsMinOffset = 0;
    // The page can be pushed up by one step more than its number of lines: 30 lines with L = 20
    // allow an offset from 0 to 620.
    creditsMaxOffset = static_cast<float>(n + 1) * L;
}

void SettingsLayer::touchesMoved(const engine::TouchSet& touches) {
    if ((!controlsOn && !creditsShown()) || touches.empty()) return;
    const Vec2 touch = touches.anyObject()->getLocation();
    // A zero coordinate stands for "no earlier point". The first move of a drag therefore just
    // records where the finger is, and the page does not jump.
    if (lastTouch.x != 0 && lastTouch.y != 0) {
        creditsOffset += touch.y - lastTouch.y;
        // Keeps the page within its limits: at offset 10, a drag of 25 downwards gives -15, which
        // becomes 0.
        if (creditsOffset < creditsMinOffset) creditsOffset = creditsMinOffset;
        if (creditsOffset > creditsMaxOffset) creditsOffset = creditsMaxOffset;
        for (size_t i = 0; i < creditsNodes.size(); ++i)
            creditsNodes[i]->setPosition(creditsBasePositions[i].x,
                                         creditsBasePositions[i].y + creditsOffset);
    }
    lastTouch = touch;
}

void SettingsLayer::touchesEnded(const engine::TouchSet& touches) {
    (void)touches;
    // Forgets the last point, so the next drag does not measure its first step from where this one
    // ended.
    lastTouch = Vec2();
}

void SettingsLayer::creditsCloseButtonPressed() {
    closeCreditsLayer();
}

void SettingsLayer::closeCreditsLayer() {
    if (!controlsOn) return;
    play(SoundMenuPress);
    creditsLayer->setVisible(false);
    creditsBackMenu->setEnabled(false);
    creditsBackMenu->setVisible(false);
    // Undoes what showCreditsLayer did to the panel; without it the panel would be visible again
    // but its buttons dead.
    setPanelButtonsEnabled(true);
}

// --- a new game ------------------------------------------------------------------------------------

void SettingsLayer::clearButtonPressed() {
    if (!controlsOn || creditsShown()) return;
    play(SoundSettingsPress);
    // The controls go off and both flags are set before the popup opens, so either answer finds
    // them ready. The answer "No" restores the controls; "Yes" leaves them off for the exit.
    controlsOn = false;
    clearPending = true;
    popupIsOurs = true;
    showLargeConfirmPopup(localised("Settings_Clear_Title"), localised("Settings_Clear_Text"),
                          localised("Yes"), localised("No"));
}

void SettingsLayer::popupConfirmButtonPressed() {
    if (!popupIsOurs) return;
    TrendoraLayer::popupConfirmButtonPressed();
    // A popup that merely tells the user something ends here; the exit below belongs to the
    // new-game question.
    if (!clearPending) return;
    clearPending = false;
    popupIsOurs = false;
    // The captured reference keeps the layer alive until the exit has run and clearCharacter has
    // been called.
    engine::RefPtr<SettingsLayer> self(this);
    startExitLayer([self] { self->clearCharacter(); });
}

void SettingsLayer::popupCloseButtonPressed() {
    if (!popupIsOurs) return;
    TrendoraLayer::popupCloseButtonPressed();
    // Gives the panel back to the user after a refusal or a closed message, and drops the pending
    // question so that a later popup cannot set off a new game.
    controlsOn = true;
    popupIsOurs = false;
    clearPending = false;
}

void SettingsLayer::clearCharacter() {
    GameApp* a = app();
    if (!a || !a->dataManager) return;
    // Holds the layer until this method returns, even if leaving the settings lets go of the other
    // references to it.
    engine::RefPtr<SettingsLayer> keep(this);
    const DataManager::ClearResult result = a->dataManager->clearGame();
    // Confirming the question cleared popupIsOurs and left the controls off. The flag has to be
    // set again for this message, or popupCloseButtonPressed would return at once and the panel
    // would stay locked. Any other result goes on to character creation.
    if (result == DataManager::ClearResult::SaveFailed) {
        // The old game stands: say so and keep the panel.
        popupIsOurs = true;
        clearPending = false;
        showLargeMessagePopup(localised("Settings_Clear_Fail_Title"), localised("Settings_Clear_Fail_Text"),
                              localised("OK"));
        return;
    }
    a->userLeftSettings();
    a->goToCharacterCreate();
}

// --- outside ------------------------------------------------------------------------------------------

void SettingsLayer::rateUsButtonPressed() {
    if (!controlsOn || creditsShown()) return;
    play(SoundSettingsPress);
    engine::RefPtr<SettingsLayer> self(this);
    // The gate opens half a second after the press. The callback holds a reference, so the layer
    // still exists when the delay runs out.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([self] {
                                           self->showParentalGate(GateRateUs);
                                       })));
}

void SettingsLayer::moreGamesButtonPressed() {
    if (!controlsOn || creditsShown()) return;
    play(SoundSettingsPress);
    // Calls the base handler by name, because this class's override would return at once when
    // popupIsOurs is false.
    TrendoraLayer::popupConfirmButtonPressed();
    showParentalGate(GateMoreGames);
}

void SettingsLayer::parentalGateSuccceded() {
    engine::logLine("#DBG_PARENTAL: settingslayer parental gate succeeded");
    // Copied before the base handler runs, so the test below does not depend on what that handler
    // leaves in gateAction.
    const int purpose = gateAction;
    TrendoraLayer::parentalGateSuccceded();
    if (purpose != GateMoreGames) return;
    GameApp* a = app();
    // A false answer means the offer could not be opened. The controls then stay off until the
    // message is closed, which popupCloseButtonPressed handles because popupIsOurs is set.
    if (a && !a->userChoseMoreGames("Settings")) {
        controlsOn = false;
        popupIsOurs = true;
        clearPending = false;
        showLargeMessagePopup(localised("Aarki_Fail_Title"), localised("No_Internet"), localised("OK"));
    }
}

// --- closing ------------------------------------------------------------------------------------------

void SettingsLayer::closeButtonPressed() {
    closeLayer();
}

void SettingsLayer::doBackKeyAction() {
    // The back key closes the credits page first, then the panel.
    if (creditsShown()) {
        closeCreditsLayer();
        return;
    }
    closeLayer();
}

void SettingsLayer::closeLayer() {
    // The back key also arrives here, so it cannot close the panel while a question is open or an
    // exit is running.
    if (!controlsOn) return;
    play(SoundMenuPress);
    if (app()) app()->userLeftSettings();
}

// --- dump-state ---------------------------------------------------------------------------------------

engine::ValueMap SettingsLayer::describeSettingsState() const {
    engine::ValueMap out;
    GameApp* a = app();
    // Here a missing settings manager is reported as off, unlike the buttons, which then show the
    // "on" picture.
    const bool sfx = a && a->settingsManager && a->settingsManager->getSfxOn();
    const bool music = a && a->settingsManager && a->settingsManager->getMusicOn();
    out["sfxOn"] = engine::Value(sfx);
    out["musicOn"] = engine::Value(music);
    out["creditsShown"] = engine::Value(creditsShown());
    out["creditLines"] = engine::Value(creditLines);
    out["creditsOffset"] = engine::Value(creditsOffset);
    out["creditsMinOffset"] = engine::Value(creditsMinOffset);
    out["creditsMaxOffset"] = engine::Value(creditsMaxOffset);
    out["controlsOn"] = engine::Value(controlsOn);
    // True when there is at least one panel button and none is disabled; a panel that was not set
    // up reports false.
    bool enabled = !panelButtons.empty();
    for (const auto& item : panelButtons) enabled = enabled && item->isEnabled();
    out["panelButtonsEnabled"] = engine::Value(enabled);
    return out;
}
