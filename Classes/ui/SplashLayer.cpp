/*
 * Builds the start screen in one of two modes chosen by `resume`: two pictures that follow each
 * other on timers, or a pair of tappable curtains with a shorter timer. Both modes end in
 * continueButtonPressed, which uses controlsOn as a one-shot latch and then reaches exitLayer,
 * directly for the curtains and through startExitLayer for the pictures. The timers are actions of
 * the layer itself, so stopping the layer's actions cancels one that is still pending.
 */
#include "ui/SplashLayer.h"

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"

using namespace screen_access;

engine::RefPtr<SplashLayer> SplashLayer::makeLoading(bool resume) {
    auto layer = engine::make<SplashLayer>();
    if (!layer->init()) return nullptr;
    layer->startLoadingLayer(resume);
    return layer;
}

void SplashLayer::startLoadingLayer(bool resumeMode) {
    resume = resumeMode;
    doLoadingLayer();
}

void SplashLayer::doLoadingLayer() {
    engine::Size win = engine::Director::getInstance().getWinSize();
    addChild(engine::make<engine::LayerColor>(engine::Color4B{255, 255, 255, 255}, win.width, win.height), 0);
    float scale = imageScale();

    if (!resume) {
        publisherSplash = engine::Sprite::create("splash_pelto_new.png");
        publisherSplash->setPosition(win.width / 2, win.height / 2);
        publisherSplash->setScale(scale);
        addChild(publisherSplash, 1);
        secondSplashShown = false;
        runAction(engine::Sequence::create(engine::DelayTime::create(kFirstPictureSeconds),
                                           engine::CallFunc::create([this] { switchToSecondSplash(); })));
    } else {
        // The anchors make the two halves meet: {1, 0} puts the left picture's right edge on the
        // screen's centre line, {0, 0} the right picture's left edge.
        auto curtain = [&](const char* file, engine::Vec2 anchor) {
            auto item = engine::MenuItemImage::create(file, file, "",
                                                      [this](engine::MenuItem*) { continueButtonPressed(); });
            item->setAnchorPoint(anchor);
            item->setPosition(win.width / 2, 0);
            item->setScale(scale);
            return item;
        };
        auto menu = engine::Menu::create(
            {curtain("loading_curtain_left.png", {1, 0}), curtain("loading_curtain_right.png", {0, 0})});
        menu->setPosition(0, 0);
        addChild(menu, 1);
        runAction(engine::Sequence::create(engine::DelayTime::create(kCurtainSeconds),
                                           engine::CallFunc::create([this] { continueButtonPressed(); })));
    }
    controlsOn = true;
}

void SplashLayer::switchToSecondSplash() {
    if (secondSplashShown) return;
    secondSplashShown = true;
    engine::Size win = engine::Director::getInstance().getWinSize();
    secondSplash = engine::Sprite::create("splash.png");
    secondSplash->setPosition(win.width / 2, win.height / 2);
    secondSplash->setScale(imageScale());
    secondSplash->setOpacity(0);
    addChild(secondSplash, 2);
    secondSplash->runAction(engine::FadeIn::create(kCrossFadeSeconds));
    if (publisherSplash) publisherSplash->runAction(engine::FadeOut::create(kCrossFadeSeconds));
    // This wait starts together with the fades, so the 0.7 s cross-fade lies inside it and the
    // pictures end 3 + 1 = 4 s after the start.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSecondPictureSeconds),
                                       engine::CallFunc::create([this] { continueButtonPressed(); })));
}

void SplashLayer::continueButtonPressed() {
    if (!controlsOn) return;
    // A tap on a curtain and the timer can both arrive here; clearing the flag first lets one of
    // them through, so the exit is not started twice.
    controlsOn = false;
    stopAllActions();
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    if (resume)
        exitLayer();
    else
        startExitLayer([this] { exitLayer(); });
}

void SplashLayer::exitLayer() {
    engine::log("#SPLASH: leaving the splash (%s)", resume ? "curtains" : "pictures");
    // The routing removes this layer: nothing of it may be touched after the call.
    if (app()) app()->userLeftSplash(!resume);
}
