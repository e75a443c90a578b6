#pragma once
// The scene of the menu screens: splash, main menu, tutorial, character creation and the
// allowance screen. At most one of them is on screen at a time; each has its slot.
#include "app/RoutedScreens.h"
#include "engine/Scene.h"

class MenuScene : public engine::Scene {
  public:
    enum class Slot { CharacterCreate, CreditCardRefill, Splash, MainMenu, Tutorial };

    bool init() override;

    // Shows a new screen in the slot (removing the scene's children first if the slot was
    // filled), registered as back-key delegate.
    void showCharacterCreateLayer() { showLayer(Slot::CharacterCreate); }
    void showCreditCardRefillLayer() { showLayer(Slot::CreditCardRefill); }
    void showMainMenuLayer() { showLayer(Slot::MainMenu); }
    void showTutorialLayer() { showLayer(Slot::Tutorial); }
    // The splash is not a back-key delegate, and replacing it removes only itself.
    void showSplashLayer(bool resume);

    // Empty slot: nothing. Else the screen is unregistered, the scene's children removed and
    // the slot emptied.
    void hideCharacterCreateLayer() { hideLayer(Slot::CharacterCreate); }
    void hideCreditCardRefillLayer() { hideLayer(Slot::CreditCardRefill); }
    void hideMainMenuLayer() { hideLayer(Slot::MainMenu); }
    void hideTutorialLayer() { hideLayer(Slot::Tutorial); }
    void hideSplashLayer() { hideLayer(Slot::Splash); }

    engine::Layer* layerIn(Slot slot) const { return slotRef(slot).get(); }
    // The class name of the screen shown ("SplashLayer" ...), "" when none is.
    std::string topScreenName() const;
    static const char* slotClassName(Slot slot);

    // The slots, named as the screens use them.
    engine::RefPtr<engine::Layer> characterCreateLayer;   // CreateCharacterLayer
    engine::RefPtr<engine::Layer> creditCardRefillLayer;  // CreditCardLayer
    engine::RefPtr<engine::Layer> splashLayer;            // SplashLayer
    engine::RefPtr<engine::Layer> mainMenuLayer;          // MainMenuLayer
    engine::RefPtr<engine::Layer> tutorialLayer;          // TutorialLayer

  private:
    void showLayer(Slot slot);
    void hideLayer(Slot slot);
    engine::RefPtr<engine::Layer>& slotRef(Slot slot);
    const engine::RefPtr<engine::Layer>& slotRef(Slot slot) const;
    engine::RefPtr<engine::Layer> make(Slot slot, bool resume) const;
};
