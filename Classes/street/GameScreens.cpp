// Which class serves each route of the shell. This sits in the street, the top of the screen
// areas (it opens all the others), so that the shell below never names a screen class.
#include "street/GameScreens.h"

#include "avatar/CreateCharacterLayer.h"
#include "street/CreditCardLayer.h"
#include "street/StreetLayer.h"
#include "ui/MainMenuLayer.h"
#include "ui/SplashLayer.h"
#include "ui/TutorialLayer.h"

void registerGameScreens(ScreenMakers& makers) {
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
