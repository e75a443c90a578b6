#include "app/RoutedScreens.h"

#include "avatar/CreateCharacterLayer.h"
#include "street/CreditCardLayer.h"
#include "street/StreetLayer.h"
#include "ui/MainMenuLayer.h"
#include "ui/SplashLayer.h"
#include "ui/TutorialLayer.h"

ScreenMakers& screenMakers() {
    static ScreenMakers makers;
    return makers;
}

void registerGameScreens(ScreenMakers& makers) {
    // Each screen area registers its maker here as it lands; a maker already installed (a
    // test's stand-in) is kept.
    if (!makers.splash)
        makers.splash = [](bool resume) -> engine::RefPtr<engine::Layer> {
            return SplashLayer::makeLoading(resume);
        };
    if (!makers.mainMenu)
        makers.mainMenu = []() -> engine::RefPtr<engine::Layer> { return MainMenuLayer::makeLoading(); };
    if (!makers.tutorial)
        makers.tutorial = []() -> engine::RefPtr<engine::Layer> { return TutorialLayer::makeLoading(); };
    if (!makers.characterCreate)
        makers.characterCreate = []() -> engine::RefPtr<engine::Layer> {
            return CreateCharacterLayer::makeLoading();
        };
    if (!makers.street) makers.street = [](int cityIndex) { return StreetLayer::makeForCity(cityIndex); };
    if (!makers.creditCardRefill)
        makers.creditCardRefill = []() -> engine::RefPtr<engine::Layer> {
            return CreditCardLayer::makeLoading();
        };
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
