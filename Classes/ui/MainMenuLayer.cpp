/*
 * Builds the title screen and carries the player from it into the game. makeLoading creates the
 * layer and starts loading; doLoadingLayer places the picture and the button and must end by
 * reporting that loading is finished. A press on Play switches the controls off and hands
 * exitLayer to the exit sequence as its last step.
 */
#include "ui/MainMenuLayer.h"

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"

using namespace screen_access;

engine::RefPtr<MainMenuLayer> MainMenuLayer::makeLoading() {
    auto layer = engine::make<MainMenuLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer();
    return layer;
}

void MainMenuLayer::doLoadingLayer() {
    if (app()) app()->playMenuMusic("newyork");
    engine::Size win = engine::Director::getInstance().getWinSize();

    background = engine::Sprite::create("UI_menu.png");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(imageScale());
    addChild(background, 0);
    controlsOn = true;

    auto item =
        engine::MenuItemImage::create("UI_button_menu_centre.png", "UI_button_menu_centre_selected.png", "",
                                      whenControlsOn([this] { continueButtonPressed(); }));
    item->setTag(kPlayTag);
    item->setPosition(0.5f * win.width, 0.14f * win.height);
    engine::Size size = item->getContentSize();
    auto caption = engine::Label::create(localised("Play"), "Arial-BoldMT", GameApp::convertToiPadFloat(26));
    caption->setColor(engine::Color3B::white());
    caption->setPosition(size.width / 2, size.height / 2);
    item->addChild(caption, 2);
    float d = GameApp::convertToiPadFloat(1.5f);
    engine::Label::addDropShadow(caption.get(), {d, -d});
    playButton = item;

    // The menu sits at the origin, so the item's position, given as fractions of the window, is
    // also its place on the screen.
    auto menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    finishLoadingLayer();
}

void MainMenuLayer::continueButtonPressed() {
    // The flag is cleared on the first press, so a second one during the exit returns here and
    // cannot start another exit.
    if (!controlsOn) return;
    controlsOn = false;
    stopAllActions();
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    startExitLayer([this] { exitLayer(); });
}

void MainMenuLayer::exitLayer() {
    if (app()) app()->userLeftMainMenu();
}

void MainMenuLayer::doBackKeyAction() {
    engine::log("#KEY_CLICK_DB: doBackKeyAction (main menu)");
    showQuitConfirmPopup();
}

void MainMenuLayer::popupCloseButtonPressed() {
    // The base class handles the popup first; interaction comes back after that.
    TrendoraLayer::popupCloseButtonPressed();
    allowInteraction();
}

void MainMenuLayer::popupConfirmButtonPressed() {
    TrendoraLayer::popupConfirmButtonPressed();
    allowInteraction();
}
