// The common screen base: curtain, exit transition, back key and its debounce, one popup at a
// time, the parental gate's routing and the interaction flag.
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "app/TrendoraLayer.h"
#include "engine/Director.h"

using namespace screentest;

namespace {

// A screen that records what the base asks of it.
class ProbeScreen : public TrendoraLayer {
  public:
    // A screen reports the end of its loading through finishLoadingLayer(), after which the
    // curtain can open. The probe has nothing to load and does so at once.
    void doLoadingLayer() override {
        ++loads;
        finishLoadingLayer();
    }
    void doBackKeyAction() override { ++backActions; }
    int loads = 0;
    int backActions = 0;
};

}  // namespace

class BaseLayerTest : public ScreenTest {
  protected:
    // The scene holds the screen and the member is a plain pointer, so a test that removes the
    // screen must also clear the member.
    ProbeScreen* addScreen() {
        auto s = engine::make<ProbeScreen>();
        EXPECT_TRUE(s->init());
        scene->addChild(s);
        screen = s.get();
        return screen;
    }
    int popupChildren() const { return static_cast<int>(findAll<MessagePopup>(screen).size()); }
    ProbeScreen* screen = nullptr;
};

TEST_F(BaseLayerTest, StartsInertAndOpensTheCurtainAfterLoading) {
    addScreen();
    EXPECT_FALSE(screen->controlsOn);
    screen->startLoadingLayer();
    EXPECT_EQ(screen->loads, 1);
    ASSERT_TRUE(screen->curtainLeft && screen->curtainRight && screen->dimSprite && screen->loadingLabel);
    EXPECT_EQ(screen->loadingLabel->getString(), text("Loading"));
    // Both halves meet in the middle of the 480 wide window: the curtain starts closed.
    EXPECT_FLOAT_EQ(screen->curtainLeft->getPosition().x, 240.0f);
    EXPECT_FLOAT_EQ(screen->curtainRight->getPosition().x, 240.0f);
    runFor(0.2);
    EXPECT_FALSE(screen->controlsOn);
    // 0.45 seconds in all: the opening is over, and only now may the controls come on.
    runFor(0.25);
    EXPECT_TRUE(screen->controlsOn);
    EXPECT_FALSE(screen->curtainLeft);
    // The curtain halves and the dimming are removed from the screen, not just made invisible.
    EXPECT_TRUE(findAll<engine::Sprite>(screen).empty());
    EXPECT_EQ(host->callsOf("hideLoadingSpinner").size(), 1u);
}

TEST_F(BaseLayerTest, BackKeyIsDebouncedByWholeSeconds) {
    addScreen();
    screen->addAsKeyboardDelegate();
    EXPECT_EQ(screen->lastBackKeyTime, 0);
    auto& d = engine::Director::getInstance();
    // Times are compared as whole seconds. After the press at 0.1, the one at 1.95 is just one
    // second on (1 - 0) and is ignored, while 2.0 is two seconds on and counts, though only 1.9
    // seconds have passed.
    clock->set(kEpoch + 0.1);
    d.dispatchBackKey();
    EXPECT_EQ(screen->backActions, 1);
    clock->set(kEpoch + 0.9);  // same second
    d.dispatchBackKey();
    clock->set(kEpoch + 1.95);  // the next second
    d.dispatchBackKey();
    EXPECT_EQ(screen->backActions, 1);
    clock->set(kEpoch + 2.0);  // two whole seconds on
    d.dispatchBackKey();
    // The ignored presses must not restart the wait; counted from 1.95, this one would have been
    // too early.
    EXPECT_EQ(screen->backActions, 2);
    screen->removeAsKeyboardDelegate();
    // Long past the debounce, so only the removal can explain that the key has no effect.
    clock->set(kEpoch + 10);
    d.dispatchBackKey();
    EXPECT_EQ(screen->backActions, 2);
}

TEST_F(BaseLayerTest, AllowInteractionKeepsControlsOffUnderAPopup) {
    addScreen();
    // Puts up the curtain, so that the call below has one to take down.
    screen->showLoadingSprite();
    screen->showMessagePopup("Title", "Text", "OK");
    screen->allowInteraction();
    EXPECT_FALSE(screen->controlsOn);
    EXPECT_FALSE(screen->curtainLeft);  // the curtain still goes
    // After this the popup no longer holds the controls back.
    screen->hideLoading();
    screen->allowInteraction();
    EXPECT_TRUE(screen->controlsOn);
}

TEST_F(BaseLayerTest, AShownPopupIsReplacedNotStacked) {
    addScreen();
    // The extra reference keeps the first popup alive after the screen lets go of it, so its state
    // can be checked.
    screen->showMessagePopup("First", "one", "OK");
    engine::RefPtr<MessagePopup> first = screen->popup;
    screen->showLargeMessagePopup("Second", "two", "OK");
    EXPECT_EQ(popupChildren(), 1);
    EXPECT_NE(screen->popup, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getOwner(), nullptr);  // told to hide
    EXPECT_EQ(screen->popup->getParent(), screen);
    EXPECT_EQ(screen->popup->getZOrder(), TrendoraLayer::kPopupDepth);
}

TEST_F(BaseLayerTest, ExitClosesTheCurtainThenContinuesOnce) {
    addScreen();
    screen->setControlsOn(true);
    int continued = 0;
    screen->startExitLayer([&] { ++continued; });
    EXPECT_FALSE(screen->controlsOn);
    ASSERT_TRUE(screen->curtainLeft && screen->curtainRight && screen->dimSprite);
    // The open position has one half at each edge of the window; closing brings both to 240.
    EXPECT_FLOAT_EQ(screen->curtainLeft->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(screen->curtainRight->getPosition().x, 480.0f);
    EXPECT_EQ(screen->dimSprite->getOpacity(), 0);
    EXPECT_EQ(screen->curtainLeft->getZOrder(), TrendoraLayer::kCurtainDepth);
    runFor(0.15);
    EXPECT_EQ(host->callsOf("showLoadingSpinner").size(), 1u);
    runFor(0.3);
    ASSERT_TRUE(screen->curtainLeft);
    EXPECT_FLOAT_EQ(screen->curtainLeft->getPosition().x, 240.0f);
    EXPECT_FLOAT_EQ(screen->curtainRight->getPosition().x, 240.0f);
    // At 0.45 seconds the curtain is closed but the continuation still waits; it runs by 0.65
    // seconds, when the curtain has also gone.
    EXPECT_EQ(continued, 0);
    runFor(0.2);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(screen->curtainLeft);
    // Time to show that the continuation does not run again. The controls stay off, since the
    // screen has been left.
    runFor(2);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(screen->controlsOn);
}

TEST_F(BaseLayerTest, AnExitDuringTheOpeningKeepsControlsOff) {
    addScreen();
    screen->startLoadingLayer();
    // The curtain is still opening here, so two transitions overlap: the opening would turn the
    // controls on, the exit must keep them off.
    runFor(0.1);
    int continued = 0;
    screen->startExitLayer([&] { ++continued; });
    runFor(0.4);  // past the opening's allowInteraction
    EXPECT_FALSE(screen->controlsOn);
    EXPECT_TRUE(screen->curtainLeft);
    runFor(0.3);
    EXPECT_EQ(continued, 1);
}

TEST_F(BaseLayerTest, ButtonsServeOnlyWhileControlsAreOn) {
    addScreen();
    int pressed = 0;
    auto item = engine::MenuItemSprite::create(engine::Sprite::create("UI_Button.png"));
    // The wrapper looks at the flag when the button is pressed, not when the callback is made. It
    // is created here with the controls off and still works once they are on.
    item->setCallback(screen->whenControlsOn([&] { ++pressed; }));
    auto menu = engine::Menu::create({item});
    menu->setPosition(240, 160);
    screen->addChild(menu);
    tap(engine::Vec2(240, 160));
    EXPECT_EQ(pressed, 0);
    screen->setControlsOn(true);
    tap(engine::Vec2(240, 160));
    EXPECT_EQ(pressed, 1);
    screen->showRewardPopup("Reward", "text", "OK", 10);  // a popup that needs an answer
    tap(engine::Vec2(240, 160));  // the popup layer takes no touches: the flag keeps the button inert
    EXPECT_EQ(pressed, 1);
}

TEST_F(BaseLayerTest, DestroyingTheScreenHidesItsPopup) {
    addScreen();
    screen->showLargeTimePopup("T", "x", "Close", "", clock->nowSeconds() + 100);
    // Held so that the popup outlives the screen and can be examined after it.
    engine::RefPtr<MessagePopup> popup = screen->popup;
    // Drops the screen while its popup is showing. The popup must lose both its owner and its
    // parent, or its countdown could still refer to a screen that no longer exists.
    scene->removeChild(screen);
    screen = nullptr;
    EXPECT_EQ(popup->getOwner(), nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
    runFor(1);  // its countdown no longer runs
}
