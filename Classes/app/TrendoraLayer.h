#pragma once
// The base of every full screen: the loading curtain that covers a screen while it is built and
// opens when it is ready, the exit transition that closes it before the next screen, one popup
// at a time, the parental gate in front of adult actions, and the back key with its debounce and
// quit confirmation.
//
// The interaction flag `controlsOn` is false when the layer is created; every button and touch
// handler of a screen tests it first (wrap menu callbacks with whenControlsOn). A screen turns it
// off before an exit transition and while a popup that expects an answer, or the gate, is up.
//
// Screens override doLoadingLayer (build the content, then call finishLoadingLayer), usually
// doBackKeyAction, and the popup and gate answers they need.
#include <cstdint>
#include <functional>
#include <string>

#include "app/MessagePopup.h"
#include "app/RoutedScreens.h"
#include "app/TrendoraSoundEffect.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class ParentalGateLayer;
class Job;

class TrendoraLayer : public engine::Layer, public RoutedScreen {
  public:
    // Depths of the overlays; screen content stays below both.
    static constexpr int kPopupDepth = 99;
    static constexpr int kCurtainDepth = 100;

    // The action codes of the parental gate.
    enum GateAction {
        GateCoinPacks = 0,   // the coin-pack popup
        GateRateUs = 1,      // the rating prompt
        GateEmailPhoto = 2,  // the photoshoot's own override
        GateMoreGames = 3,   // the screen's own override
        GateAdAgeCheck = 4,  // the advertising age check
    };

    TrendoraLayer();
    ~TrendoraLayer() override;

    // --- overridable, in this order --------------------------------------------------------
    bool init() override;
    virtual void startLoadingLayer();
    virtual void popupCloseButtonPressed();
    virtual void popupConfirmButtonPressed();
    virtual void quitCloseButtonPressed();
    virtual void quitConfirmButtonPressed();
    // A coin pack of the offer was pressed: the waiting box replaces the offer, and the store is
    // asked for the pack a second later.
    virtual void popupPackChosen(int productIndex);
    virtual void parentalGateSuccceded();
    // The engine's back-key callback: backKeyPressed().
    void keyBackClicked() override;
    // Base: nothing. Screens build their content here and end with finishLoadingLayer().
    virtual void doLoadingLayer();
    virtual void finishLoadingLayer();
    // controlsOn = true unless a popup is shown; removes the curtain halves, dimmer and label.
    virtual void allowInteraction();
    // Base: nothing.
    virtual void doBackKeyAction();
    virtual void parentalGateFailed();

    // --- back key ----------------------------------------------------------------------------
    void addAsKeyboardDelegate() override;
    void removeAsKeyboardDelegate() override;
    // Accepted only when the clock's whole-second count moved by 2 or more since the last
    // accepted press.
    void backKeyPressed();

    // --- curtain and exit transition --------------------------------------------------------
    // Closed curtain over the window.
    void showLoadingSprite();
    // Closes the curtain over 0.4 s, then after 0.6 s removes it and calls `continuation`
    // (usually the screen's exitLayer, which calls a routing operation). The flag has no effect.
    void startExitLayer(std::function<void()> continuation, bool flag = false);
    // A leave button or the back key: nothing while the controls are off; else `sound`, then the
    // exit transition and `then` (the screen kept alive until it has run).
    void leaveWith(TrendoraSoundEffect sound, std::function<void()> then);

    // --- interaction flag ---------------------------------------------------------------------
    void setControlsOn(bool on) { controlsOn = on; }
    bool getControlsOn() const { return controlsOn; }
    // A menu callback that does nothing while controlsOn is false.
    engine::MenuItem::Callback whenControlsOn(std::function<void(engine::MenuItem*)> handler);
    engine::MenuItem::Callback whenControlsOn(std::function<void()> handler);

    // --- popups: each replaces the one shown ---------------------------------------------------
    void showLoadingPopup(const std::string& title, const std::string& text, bool withCloseButton);
    void showMessagePopup(const std::string& title, const std::string& text, const std::string& button);
    void showLargeMessagePopup(const std::string& title, const std::string& text, const std::string& button);
    void showLargeSpritePopup(const std::string& title, const std::string& text, const std::string& button,
                              const std::string& pictureFile);
    void showLargeConfirmPopup(const std::string& title, const std::string& text,
                               const std::string& confirmText, const std::string& closeText);
    void showLargeTimePopup(const std::string& title, const std::string& text, const std::string& closeText,
                            const std::string& confirmText, int32_t endTime);
    void showStopWorkingPopup(const Job* job);
    // Then controlsOn = false.
    void showQuitConfirmPopup();
    // controlsOn = false first.
    void showRewardPopup(const std::string& title, const std::string& text, const std::string& button,
                         int amount);
    void showNewShopsPopup(const std::string& title, const std::string& text, const std::string& button,
                           const std::string& pictureA, const std::string& pictureB);
    void showLargeNewShopsPopup(const std::string& title, const std::string& text, const std::string& button,
                                const std::string& pictureA, const std::string& pictureB);
    // The parental gate (code 0), then the coin-pack popup for `productIndex`.
    void showIAPPromptPopup(int productIndex);
    // controlsOn = false, then the coin-pack popup for iapPromptProductIndex.
    void showIAPPromptPopupAfterGate();
    // Any kind: replaces the popup shown, built with this layer as its owner, at depth 99.
    void showPopup(MessagePopup::Kind kind, const MessagePopup::Content& content);
    // If a popup is shown: removes it, tells it to hide and forgets it.
    void hideLoading();
    MessagePopup* getPopup() const { return popup.get(); }

    // --- parental gate ---------------------------------------------------------------------------
    void showParentalGate(int action) override;
    ParentalGateLayer* getParentalGate() const { return parentalGate.get(); }

    // --- fields ----------------------------------------------------------------------------------
    int32_t lastBackKeyTime = 0;  // seconds; 0 after registering as back-key delegate
    int iapPromptProductIndex = 0;
    engine::RefPtr<MessagePopup> popup;
    engine::RefPtr<ParentalGateLayer> parentalGate;
    engine::RefPtr<engine::Sprite> curtainLeft;
    engine::RefPtr<engine::Sprite> curtainRight;
    engine::RefPtr<engine::Sprite> dimSprite;
    engine::RefPtr<engine::Label> loadingLabel;
    bool controlsOn = false;
    int gateAction = 0;

  private:
    void removeCurtain();
    void createCurtainParts(bool closed);
};
