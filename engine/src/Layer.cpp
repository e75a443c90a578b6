/*
 * Ties a node's touch and key settings to the dispatchers for the span from onEnter() to onExit().
 * The setters store their value at once but reach a dispatcher only while the node is running;
 * otherwise onEnter() registers from the stored flags later. A new mode, priority or swallow flag
 * on a running layer goes through reregisterTouch(), which removes the delegate and adds it again
 * with the current values.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
}

Layer::~Layer() {
    // Normally gone already (onExit); a layer destroyed while registered must not be called.
    Director& d = Director::getInstance();
    d.getTouchDispatcher().removeDelegate(this);
    d.getKeypadDispatcher().removeDelegate(this);
}

bool Layer::init() {
    // Sets the window size again, so a size given before init() is lost.
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

bool Layer::touchBegan(Touch* touch) {
    (void)touch;
    return false;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& td = Director::getInstance().getTouchDispatcher();
    // The swallow flag is passed on in one-by-one mode only; in the other mode it is just stored.
    if (touchMode_ == TouchMode::OneByOne)
        td.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        td.addStandardDelegate(this, touchPriority_);
}

void Layer::reregisterTouch() {
    // Nothing is registered in these cases, and the next registration reads the stored values
    // anyway.
    if (!touchEnabled_ || !isRunning()) return;
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!isRunning()) return;
    if (on)
        registerWithTouchDispatcher();
    else
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregisterTouch();
}

void Layer::setSwallowsTouches(bool on) {
    if (swallowsTouches_ == on) return;
    swallowsTouches_ = on;
    reregisterTouch();
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    KeypadDispatcher& kd = Director::getInstance().getKeypadDispatcher();
    if (on)
        kd.addDelegate(this);
    else
        kd.removeDelegate(this);
}

void Layer::onEnter() {
    // Registering before Node::onEnter() walks the children means that a layer registers ahead of
    // the layers below it.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance().getKeypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    Director& d = Director::getInstance();
    if (touchEnabled_) d.getTouchDispatcher().removeDelegate(this);
    if (keypadEnabled_) d.getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
