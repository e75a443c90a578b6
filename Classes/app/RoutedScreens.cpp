/*
 * Keeps the single table of screen makers, and switches back-key input through a layer's
 * RoutedScreen interface or, without one, its keypad flag.
 */
#include "app/RoutedScreens.h"

ScreenMakers& screenMakers() {
    // Created on the first call, so makers can be registered regardless of static initialisation
    // order.
    static ScreenMakers makers;
    return makers;
}

void addScreenAsKeyboardDelegate(engine::Layer* layer) {
    if (!layer) return;
    if (auto* routed = dynamic_cast<RoutedScreen*>(layer))
        routed->addAsKeyboardDelegate();
    else
        layer->setKeypadEnabled(true);
}

void removeScreenAsKeyboardDelegate(engine::Layer* layer) {
    if (!layer) return;
    if (auto* routed = dynamic_cast<RoutedScreen*>(layer))
        routed->removeAsKeyboardDelegate();
    else
        layer->setKeypadEnabled(false);
}
