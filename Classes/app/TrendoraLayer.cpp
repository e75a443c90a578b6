/*
 * Gives the game's screens their shared behaviour: a curtain that opens after loading and closes
 * on leaving, one popup and one parental gate at a time, and a back key with a pause between
 * presses. The controlsOn flag ties these together. It is off while a screen loads, leaves, shows
 * a gate or shows a popup that holds input, and menu handlers test it at the moment of the tap. A
 * screen's life runs from startLoadingLayer through finishLoadingLayer to allowInteraction, and
 * ends with startExitLayer, whose continuation moves on to the next screen.
 */
#include "app/TrendoraLayer.h"

#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "app/ScreenAccess.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Memory.h"
#include "platform/AppiraterWrapperX.h"
#include "platform/ChartboostWrapperX.h"
#include "platform/IAPWrapperX.h"
#include "platform/UtilityHandler.h"

using namespace screen_access;

namespace {

void playButtonSound() {
    if (app()) app()->playSoundEffect(SoundSettingsPress);
}

// The three coin packs as the store knows them now.
std::vector<MessagePopup::PackOffer> storePackOffers() {
    // Fresh product data is asked for each time the offer opens; the answer updates the store's
    // list for the next time.
    IAPWrapperX::sharedInstance();
    IAPWrapperX::requestProducts();
    std::vector<MessagePopup::PackOffer> packs;
    // Three packs, the number ServiceWiring::connect registers; rewards and prices are read by the
    // same index.
    for (int i = 0; i < 3; ++i)
        packs.push_back({IAPWrapperX::getRewardAtIndex(i), IAPWrapperX::getLocalPriceAtIndex(i)});
    return packs;
}

// Travel time of the curtain halves, and also the wait before interaction is allowed. It has to
// stay below the 0.6 seconds in startExitLayer, or the screen would change before the curtain has
// closed.
constexpr float kCurtainMove = 0.4f;
// The opening's pending allowInteraction; an exit started meanwhile cancels it.
constexpr int kAllowInteractionTag = 0x7e01;

}  // namespace

TrendoraLayer::TrendoraLayer() = default;

TrendoraLayer::~TrendoraLayer() {
    if (popup) {
        // Moved into a local first, so the member is already empty while the popup is hidden and
        // the popup lives until it has been removed.
        engine::RefPtr<MessagePopup> p = std::move(popup);
        p->hide();
        p->removeFromParent(true);
    }
    if (parentalGate) {
        parentalGate->hideGate();
        // The gate may outlive this screen through another reference; without an owner it cannot
        // call back into a destroyed one.
        parentalGate->owner = nullptr;
        parentalGate = nullptr;
    }
    removeAsKeyboardDelegate();
    // Pending actions and scheduled callbacks capture this screen, so they are stopped before it
    // goes away.
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllChildren(true);
}

bool TrendoraLayer::init() {
    if (!engine::Layer::init()) return false;
    popup = nullptr;
    loadingLabel = nullptr;
    // Taps stay blocked until allowInteraction runs at the end of loading.
    controlsOn = false;
    return true;
}

// --- back key -----------------------------------------------------------------------------------

void TrendoraLayer::addAsKeyboardDelegate() {
    setKeypadEnabled(true);
    // Resetting the time lets the first press on this screen count, whatever happened on it
    // before.
    lastBackKeyTime = 0;
}

void TrendoraLayer::removeAsKeyboardDelegate() {
    setKeypadEnabled(false);
}

void TrendoraLayer::keyBackClicked() {
    backKeyPressed();
}

void TrendoraLayer::backKeyPressed() {
    int32_t now = engine::Clock::current().nowSeconds();
    // The clock counts whole seconds: after a press at 10, one at 11 is ignored and one at 12
    // counts. An ignored press does not restart the wait, because the time is stored only below
    // this test.
    if (now - lastBackKeyTime <= 1) return;
    lastBackKeyTime = now;
    doBackKeyAction();
}

// Does nothing by default; backKeyPressed calls it after its time check.
void TrendoraLayer::doBackKeyAction() {}

// --- curtain and exit transition --------------------------------------------------------------

void TrendoraLayer::startLoadingLayer() {
    // The closed curtain goes up first, so the building done by doLoadingLayer happens behind it.
    showLoadingSprite();
    doLoadingLayer();
}

void TrendoraLayer::doLoadingLayer() {}

// Builds the curtain in one of its two starting states. Closed, the halves meet in the middle over
// a full dim, ready to open on a new screen; open, they wait outside the window with dim and label
// transparent, ready to close on a leaving one. Any earlier curtain is removed first, so there are
// never two.
void TrendoraLayer::createCurtainParts(bool closed) {
    removeCurtain();
    engine::Size w = winSize();
    float scale = imageScale();

    dimSprite = engine::Sprite::create("UI_dim.png");
    dimSprite->setAnchorPoint({0.5f, 0.5f});
    dimSprite->setPosition(w.width / 2, w.height / 2);
    dimSprite->setScale(scale);
    dimSprite->setOpacity(closed ? 255 : 0);
    addChild(dimSprite, kCurtainDepth);

    curtainLeft = engine::Sprite::create("loading_curtain_left.png");
    // Anchored at its inner edge, the left half is just out of view at x = 0 and reaches the
    // middle at half the width. The right half mirrors this with its left edge.
    curtainLeft->setAnchorPoint({1.0f, 0.0f});
    curtainLeft->setPosition(closed ? w.width / 2 : 0.0f, 0.0f);
    curtainLeft->setScale(scale);
    addChild(curtainLeft, kCurtainDepth);

    curtainRight = engine::Sprite::create("loading_curtain_right.png");
    curtainRight->setAnchorPoint({0.0f, 0.0f});
    curtainRight->setPosition(closed ? w.width / 2 : w.width, 0.0f);
    curtainRight->setScale(scale);
    addChild(curtainRight, kCurtainDepth);

    loadingLabel =
        engine::Label::create(localised("Loading"), "Arial-BoldMT", GameApp::convertToiPadFloat(20));
    loadingLabel->setPosition(w.width / 2, 0.4f * w.height);
    loadingLabel->setOpacity(closed ? 255 : 0);
    addChild(loadingLabel, kCurtainDepth);
}

void TrendoraLayer::showLoadingSprite() {
    // The curtain takes its pictures before the purge: the leaving screen's curtain has just
    // let them go, and they would otherwise be dropped and decoded again at once.
    createCurtainParts(true);
    if (app()) app()->killAllCache();
}

void TrendoraLayer::finishLoadingLayer() {
    // Building the screen read and decoded its pictures after the curtain's purge; the file and
    // decode buffers it has freed since go back to the system now, not at the next screen.
    engine::memory::releaseFreeMemory();
    engine::Size w = winSize();
    if (dimSprite) dimSprite->runAction(engine::FadeOut::create(0.6f));
    if (curtainLeft)
        curtainLeft->runAction(
            engine::EaseInOut::create(engine::MoveTo::create(kCurtainMove, engine::Vec2{0, 0}), 1.0f));
    if (curtainRight)
        curtainRight->runAction(
            engine::EaseInOut::create(engine::MoveTo::create(kCurtainMove, engine::Vec2{w.width, 0}), 1.0f));
    if (loadingLabel) loadingLabel->runAction(engine::FadeOut::create(0.1f));
    // A second call must not leave two pending calls of allowInteraction behind.
    stopActionByTag(kAllowInteractionTag);
    auto allow = engine::Sequence::create(engine::DelayTime::create(kCurtainMove),
                                          engine::CallFunc::create([this] { allowInteraction(); }));
    // The tag lets startExitLayer cancel this. Otherwise an exit begun within the 0.4 seconds
    // would have its controls switched on again and its new curtain taken away halfway.
    allow->setTag(kAllowInteractionTag);
    runAction(allow);
    UtilityHandler::hideLoadingSpinner();
}

// Detaches the parts that are still children of this screen and drops the references to all of
// them. With no curtain up it changes nothing, so callers need not check first.
void TrendoraLayer::removeCurtain() {
    for (engine::Node* n :
         {static_cast<engine::Node*>(curtainLeft.get()), static_cast<engine::Node*>(curtainRight.get()),
          static_cast<engine::Node*>(dimSprite.get()), static_cast<engine::Node*>(loadingLabel.get())})
        if (n && n->getParent() == this) removeChild(n, true);
    curtainLeft = nullptr;
    curtainRight = nullptr;
    dimSprite = nullptr;
    loadingLabel = nullptr;
}

void TrendoraLayer::allowInteraction() {
    // A popup opened while the screen was loading keeps the controls off; the curtain goes either
    // way.
    if (!popup) controlsOn = true;
    removeCurtain();
}

void TrendoraLayer::leaveWith(TrendoraSoundEffect sound, std::function<void()> then) {
    // startExitLayer switches the flag off, so a second tap during the exit ends here and the
    // continuation runs once.
    if (!controlsOn) return;
    if (app()) app()->playSoundEffect(sound);
    // The callback holds a reference to this screen, which keeps it alive until the continuation
    // has run, even if that takes the screen out of its scene.
    engine::RefPtr<TrendoraLayer> self(this);
    startExitLayer([self, then = std::move(then)] { then(); });
}

void TrendoraLayer::startExitLayer(std::function<void()> continuation, bool flag) {
    (void)flag;
    // Controls go off before anything moves, and a pending allowInteraction is cancelled so it
    // cannot switch them on again during the exit.
    controlsOn = false;
    stopActionByTag(kAllowInteractionTag);
    createCurtainParts(false);
    engine::Size w = winSize();
    dimSprite->runAction(engine::FadeIn::create(0.4f));
    // Both halves move to the same point, because each is anchored at its inner edge; in a window
    // 480 wide they meet at 240.
    auto close = [&](engine::Sprite* half) {
        half->runAction(engine::EaseInOut::create(
            engine::MoveTo::create(kCurtainMove, engine::Vec2{w.width / 2, 0}), 1.0f));
    };
    close(curtainLeft.get());
    close(curtainRight.get());
    engine::Label* label = loadingLabel.get();
    label->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::FadeIn::create(0.2f)));
    // The spinner follows slightly later and stays up across the change of screens, until a
    // finishLoadingLayer hides it. The size is captured by value because the callback runs after
    // this method has returned.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::CallFunc::create([w] {
            UtilityHandler::showLoadingSpinnerAtPoint({w.width / 2, 0.3f * w.height}, 0);
        })));
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.6f),
                                 engine::CallFunc::create([this, continuation = std::move(continuation)] {
                                     // The curtain is removed before the continuation, which may
                                     // replace or release this screen; nothing here touches the
                                     // screen afterwards. It also lets go of the curtain pictures,
                                     // so the next screen's curtain can pick them up before the
                                     // cache is purged.
                                     removeCurtain();
                                     if (continuation) continuation();
                                 })));
}

// --- interaction flag ---------------------------------------------------------------------------

engine::MenuItem::Callback TrendoraLayer::whenControlsOn(std::function<void(engine::MenuItem*)> handler) {
    // The flag is read when the item is tapped, not when the menu is built, so one callback serves
    // the screen through loading, popups and exit. It captures the bare screen pointer and must
    // not be called after the screen is gone.
    return [this, handler = std::move(handler)](engine::MenuItem* item) {
        if (!controlsOn || !handler) return;
        handler(item);
    };
}

engine::MenuItem::Callback TrendoraLayer::whenControlsOn(std::function<void()> handler) {
    return [this, handler = std::move(handler)](engine::MenuItem*) {
        if (!controlsOn || !handler) return;
        handler();
    };
}

// --- popups -------------------------------------------------------------------------------------

void TrendoraLayer::hideLoading() {
    if (!popup) return;
    // The member is emptied before the popup is removed and hidden, so code reached from there
    // already sees no popup. The local reference keeps the object alive until hide has returned.
    // The controlsOn flag is left as it is; callers that want taps back set it themselves.
    engine::RefPtr<MessagePopup> p = std::move(popup);
    popup = nullptr;
    if (p->getParent() == this) removeChild(p.get(), false);
    p->hide();
}

void TrendoraLayer::showPopup(MessagePopup::Kind kind, const MessagePopup::Content& content) {
    // The old popup goes first, so a screen shows one at a time and a new popup replaces the old
    // one without being asked to.
    hideLoading();
    if (MessagePopup::holdsInput(kind)) controlsOn = false;
    auto p = engine::make<MessagePopup>();
    if (!p->init(this)) {
        engine::logLine("#MESSAGE_POPUP: the popup could not be initialised");
        return;
    }
    p->build(kind, content);
    popup = p;
    addChild(p, kPopupDepth);
}

void TrendoraLayer::showLoadingPopup(const std::string& title, const std::string& text,
                                     bool withCloseButton) {
    // Like the other show methods, this only fills in the content its kind uses; fields not named
    // keep their defaults.
    showPopup(MessagePopup::Kind::Loading,
              {.title = title, .text = text, .withCloseButton = withCloseButton});
}

void TrendoraLayer::showMessagePopup(const std::string& title, const std::string& text,
                                     const std::string& button) {
    showPopup(MessagePopup::Kind::Message, {.title = title, .text = text, .button = button});
}

void TrendoraLayer::showLargeMessagePopup(const std::string& title, const std::string& text,
                                          const std::string& button) {
    showPopup(MessagePopup::Kind::LargeMessage, {.title = title, .text = text, .button = button});
}

void TrendoraLayer::showLargeSpritePopup(const std::string& title, const std::string& text,
                                         const std::string& button, const std::string& pictureFile) {
    showPopup(MessagePopup::Kind::LargeSprite,
              {.title = title, .text = text, .button = button, .pictureA = pictureFile});
}

void TrendoraLayer::showLargeConfirmPopup(const std::string& title, const std::string& text,
                                          const std::string& confirmText, const std::string& closeText) {
    // This method takes the confirm text before the close text, while showLargeTimePopup takes
    // them the other way round. Both are strings, so the compiler does not notice a swap.
    showPopup(MessagePopup::Kind::LargeConfirm,
              {.title = title, .text = text, .button = closeText, .confirmButton = confirmText});
}

void TrendoraLayer::showLargeTimePopup(const std::string& title, const std::string& text,
                                       const std::string& closeText, const std::string& confirmText,
                                       int32_t endTime) {
    showPopup(MessagePopup::Kind::LargeTime, {.title = title,
                                              .text = text,
                                              .button = closeText,
                                              .confirmButton = confirmText,
                                              .endTime = endTime});
}

void TrendoraLayer::showStopWorkingPopup(const Job* job) {
    // Only the pointer is passed on, so the job has to stay valid for as long as the popup reads
    // it.
    showPopup(MessagePopup::Kind::StopWorking, {.job = job});
}

void TrendoraLayer::showQuitConfirmPopup() {
    showPopup(MessagePopup::Kind::QuitConfirm, {});
}

void TrendoraLayer::showRewardPopup(const std::string& title, const std::string& text,
                                    const std::string& button, int amount) {
    showPopup(MessagePopup::Kind::Reward, {.title = title, .text = text, .button = button, .amount = amount});
}

void TrendoraLayer::showNewShopsPopup(const std::string& title, const std::string& text,
                                      const std::string& button, const std::string& pictureA,
                                      const std::string& pictureB) {
    showPopup(MessagePopup::Kind::NewShops,
              {.title = title, .text = text, .button = button, .pictureA = pictureA, .pictureB = pictureB});
}

void TrendoraLayer::showLargeNewShopsPopup(const std::string& title, const std::string& text,
                                           const std::string& button, const std::string& pictureA,
                                           const std::string& pictureB) {
    showPopup(MessagePopup::Kind::LargeNewShops,
              {.title = title, .text = text, .button = button, .pictureA = pictureA, .pictureB = pictureB});
}

void TrendoraLayer::showIAPPromptPopup(int productIndex) {
    // The gate answers later and carries no product, so the index is kept here until
    // showIAPPromptPopupAfterGate reads it.
    iapPromptProductIndex = productIndex;
    showParentalGate(GateCoinPacks);
}

void TrendoraLayer::showIAPPromptPopupAfterGate() {
    showPopup(MessagePopup::Kind::IAPPrompt, {.offer = iapPromptProductIndex, .packs = storePackOffers()});
}

void TrendoraLayer::popupPackChosen(int productIndex) {
    // The waiting box replaces the offer before the store hears of it, a second later.
    std::string title = localised("IAP_Product_Wait_Title");
    std::string text = localised("IAP_Product_Wait_Text");
    // Passing false leaves out the close button, so the player cannot dismiss the box that way
    // while the purchase is under way.
    showLoadingPopup(title, text, false);
    GameApp* a = app();
    if (a && a->gameScene)
        a->gameScene->schedulePurchaseRequest(productIndex);
    else
        engine::log("#DBG_IAP: no game scene for the purchase of product %d", productIndex);
}

void TrendoraLayer::popupConfirmButtonPressed() {
    // Confirming and closing do the same here: a sound, then the popup goes. Neither touches
    // controlsOn, unlike the two quit handlers below.
    playButtonSound();
    hideLoading();
}

void TrendoraLayer::popupCloseButtonPressed() {
    playButtonSound();
    hideLoading();
}

void TrendoraLayer::quitConfirmButtonPressed() {
    playButtonSound();
    // Both answers to the quit question give the controls back before the popup is removed.
    controlsOn = true;
    hideLoading();
}

void TrendoraLayer::quitCloseButtonPressed() {
    playButtonSound();
    controlsOn = true;
    hideLoading();
}

// --- parental gate ------------------------------------------------------------------------------

void TrendoraLayer::showParentalGate(int action) {
    engine::log("#DBG_PARENTAL: showing gate, action %d", action);
    // Remembered for the answer: parentalGateSuccceded and parentalGateFailed read it to know what
    // the gate was for.
    gateAction = action;
    if (parentalGate) {
        // A second gate replaces the first; the first must never answer.
        parentalGate->hideGate();
        parentalGate->owner = nullptr;
        removeChild(parentalGate.get(), true);
        parentalGate = nullptr;
    }
    auto gate = engine::make<ParentalGateLayer>();
    // If the gate cannot be set up the method ends here, with no gate stored and the controls as
    // they were.
    if (!gate->init(this)) {
        engine::logLine("#DBG_PARENTAL: the gate could not be initialised");
        return;
    }
    gate->showGate();
    parentalGate = gate;
    addChild(gate, kPopupDepth);
    // Off until the gate is answered; both the success and the failure handler switch it on again.
    controlsOn = false;
}

void TrendoraLayer::parentalGateSuccceded() {
    engine::log("#DBG_PARENTAL: trendoraLayer parental gate succeeded, action: %d", gateAction);
    if (parentalGate) {
        // The local reference keeps the gate alive while it is taken off the screen, and the
        // emptied member lets the action below open a new one.
        engine::RefPtr<ParentalGateLayer> gate = std::move(parentalGate);
        parentalGate = nullptr;
        removeChild(gate.get(), true);
    }
    // Switched on before the action runs, because the coin offer opened below may switch it off
    // again for its popup. The other order would leave the screen taking taps underneath that
    // popup.
    controlsOn = true;
    switch (gateAction) {
        case GateCoinPacks:
            showIAPPromptPopupAfterGate();
            break;
        case GateRateUs:
            AppiraterWrapperX::forceRateUs();
            break;
        case GateAdAgeCheck:
            ChartboostWrapperX::didPassAgeGate(true);
            break;
        default:
            break;  // 2 and 3 belong to the screens' overrides
    }
}

void TrendoraLayer::parentalGateFailed() {
    if (parentalGate) {
        engine::RefPtr<ParentalGateLayer> gate = std::move(parentalGate);
        parentalGate = nullptr;
        removeChild(gate.get(), true);
    }
    controlsOn = true;
    // The ad service is told of a failure as well as of a success. For the other actions, failing
    // simply means that nothing is opened.
    if (gateAction == GateAdAgeCheck) ChartboostWrapperX::didPassAgeGate(false);
}
