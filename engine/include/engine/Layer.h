#pragma once
// A full-window node that can take touches and the device keys. Touch and key registration
// follow the layer onto and off the stage: enabled layers register in onEnter, unregister in onExit.
#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

enum class TouchMode {
    AllAtOnce,  // touchesBegan/Moved/Ended/Cancelled with sets (multi-touch)
    OneByOne,   // touchBegan (claim) / touchMoved / touchEnded / touchCancelled
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
  public:
    Layer();
    ~Layer() override;
    bool init() override;

    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // One-by-one mode only: a claimed touch is hidden from the delegates behind.
    void setSwallowsTouches(bool on);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Registers with the director's touch dispatcher per the settings above; override to change.
    virtual void registerWithTouchDispatcher();

    virtual void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Targeted callbacks (OneByOne). The default claims nothing.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override { (void)touch; }
    void touchEnded(Touch* touch) override { (void)touch; }
    void touchCancelled(Touch* touch) override { (void)touch; }
    // Standard callbacks (AllAtOnce).
    void touchesBegan(const TouchSet& touches) override { (void)touches; }
    void touchesMoved(const TouchSet& touches) override { (void)touches; }
    void touchesEnded(const TouchSet& touches) override { (void)touches; }
    void touchesCancelled(const TouchSet& touches) override { (void)touches; }
    Node* touchDelegateNode() override { return this; }

    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    void onEnter() override;
    void onExit() override;

  private:
    void reregisterTouch();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

}  // namespace engine
