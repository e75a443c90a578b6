/*
 * Keeps the screens outside the city, one slot for each kind, and builds them through the
 * registered screen makers. showLayer and showSplashLayer fill a slot and add its layer as a
 * child; hideLayer empties both. The slot pointers say which layer is which, while the order of
 * the children says which is on top, so the two must be changed together.
 */
#include "app/MenuScene.h"

#include "engine/Log.h"

bool MenuScene::init() {
    if (!engine::Scene::init()) return false;
    characterCreateLayer = nullptr;
    creditCardRefillLayer = nullptr;
    splashLayer = nullptr;
    mainMenuLayer = nullptr;
    tutorialLayer = nullptr;
    return true;
}

const char* MenuScene::slotClassName(Slot slot) {
    switch (slot) {
        case Slot::CharacterCreate:
            return "CreateCharacterLayer";
        case Slot::CreditCardRefill:
            return "CreditCardLayer";
        case Slot::Splash:
            return "SplashLayer";
        case Slot::MainMenu:
            return "MainMenuLayer";
        case Slot::Tutorial:
            return "TutorialLayer";
    }
    return "";
}

engine::RefPtr<engine::Layer>& MenuScene::slotRef(Slot slot) {
    // Reuses the const lookup so that the slot mapping exists once. Casting const away is valid
    // because this overload is called only on a non-const scene.
    return const_cast<engine::RefPtr<engine::Layer>&>(static_cast<const MenuScene*>(this)->slotRef(slot));
}

const engine::RefPtr<engine::Layer>& MenuScene::slotRef(Slot slot) const {
    switch (slot) {
        case Slot::CharacterCreate:
            return characterCreateLayer;
        case Slot::CreditCardRefill:
            return creditCardRefillLayer;
        case Slot::Splash:
            return splashLayer;
        case Slot::MainMenu:
            return mainMenuLayer;
        case Slot::Tutorial:
            // Tutorial leaves the switch to reach the final return, so the function has a
            // reference to answer on every path.
            break;
    }
    return tutorialLayer;
}

// The resume flag reaches only the splash maker. A maker that is not registered gives null, which
// the callers log and leave as an empty slot.
engine::RefPtr<engine::Layer> MenuScene::make(Slot slot, bool resume) const {
    const ScreenMakers& m = screenMakers();
    switch (slot) {
        case Slot::CharacterCreate:
            return m.characterCreate ? m.characterCreate() : nullptr;
        case Slot::CreditCardRefill:
            return m.creditCardRefill ? m.creditCardRefill() : nullptr;
        case Slot::Splash:
            return m.splash ? m.splash(resume) : nullptr;
        case Slot::MainMenu:
            return m.mainMenu ? m.mainMenu() : nullptr;
        case Slot::Tutorial:
            return m.tutorial ? m.tutorial() : nullptr;
    }
    return nullptr;
}

void MenuScene::showLayer(Slot slot) {
    auto& layer = slotRef(slot);
    // Showing a slot that is already filled clears every child of the scene, not just the old
    // layer. With the slot empty, the new layer is added over whatever is there.
    if (layer) {
        removeAllChildren(true);
        layer = nullptr;
    }
    layer = make(slot, false);
    if (!layer) {
        engine::log("#DBG_APPDEL: no %s to show", slotClassName(slot));
        return;
    }
    addScreenAsKeyboardDelegate(layer.get());
    addChild(layer);
}

void MenuScene::showSplashLayer(bool resume) {
    if (splashLayer) {
        // Removes only the old splash, so other screens stay underneath, unlike in showLayer.
        removeChild(splashLayer.get(), true);
        splashLayer = nullptr;
    }
    splashLayer = make(Slot::Splash, resume);
    if (!splashLayer) {
        engine::log("#DBG_APPDEL: no %s to show", slotClassName(Slot::Splash));
        return;
    }
    addChild(splashLayer);
}

void MenuScene::hideLayer(Slot slot) {
    auto& layer = slotRef(slot);
    if (!layer) return;
    // The splash is left out because showSplashLayer never registers it for the keyboard. The
    // others are unregistered while their pointer is still held.
    if (slot != Slot::Splash) removeScreenAsKeyboardDelegate(layer.get());
    // Hiding one slot empties the whole scene, after which topScreenName answers "" until another
    // layer is shown.
    removeAllChildren(true);
    layer = nullptr;
}

std::string MenuScene::topScreenName() const {
    // The most recently added child that fills a slot is the one on top.
    const auto& kids = getChildren();
    // Goes from the last child to the first and skips those that fill no slot. With the main menu
    // added first and the splash second, the answer is "SplashLayer".
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        for (Slot s :
             {Slot::Splash, Slot::MainMenu, Slot::Tutorial, Slot::CharacterCreate, Slot::CreditCardRefill})
            if (slotRef(s).get() == it->get()) return slotClassName(s);
    return "";
}
