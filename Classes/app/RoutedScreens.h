#pragma once
// The seam between the application shell and the screens it routes to. The screens are built
// in their own areas (ui, avatar, street), each with a maker that whoever assembles the game
// registers (registerGameScreens in street/GameScreens.h), and the screen classes implement the interfaces
// below (the common screen base implements RoutedScreen, the street layer StreetRoutes). Until a screen is
// registered a route to it is logged and leaves its slot empty, so the shell runs safely at
// every stage of the build.
#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Value.h"

// The screens the scenes hold (defined by their areas).
class SplashLayer;
class MainMenuLayer;
class TutorialLayer;
class CreateCharacterLayer;
class CreditCardLayer;
class StreetLayer;

// What the shell asks of every screen it shows.
class RoutedScreen {
  public:
    virtual ~RoutedScreen() = default;
    virtual void addAsKeyboardDelegate() = 0;
    virtual void removeAsKeyboardDelegate() = 0;
    virtual void showParentalGate(int action) = 0;
};

// What the shell forwards to the street layer, the hub of the game scene.
class StreetRoutes {
  public:
    virtual ~StreetRoutes() = default;
    virtual void userLeftCitySelect() = 0;
    virtual void userLeftSettings() = 0;
    virtual void userLeftWardrobe() = 0;
    virtual void userLeftChallenge() = 0;
    virtual void userLeftPhotoshoot() = 0;
    virtual void userLeftShop() = 0;
    virtual void userTransferedFromWardrobeToPhotoshoot() = 0;
    virtual void userTransferedFromPhotoshootToWardrobe() = 0;
    // Forwarded to the shop window the street has open.
    virtual void userLeftExclusive() = 0;
    virtual void updateMoneyHUD(bool animated) = 0;
    // The city's ambient loop, stopped and restarted around pauses.
    virtual void stopAmbientSound() = 0;
    virtual void restartAmbientSound() = 0;
    // Forwarded to the photoshoot when one is open.
    virtual void screenshotSaveFinished(bool saved) = 0;
    virtual void screenshotEmailFinished(int sent) = 0;
    // The city map when it is open over the street, else null (the parental gate goes on it).
    virtual RoutedScreen* openCitySelect() = 0;
    // The store's answer, on the main loop: first the screen under the purchase is rebuilt,
    // then (after the coins are given) the result is shown. state 0 purchased, 1 failed, other
    // cancelled.
    virtual void rebuildForPurchaseAnswer() = 0;
    virtual void showPurchaseAnswer(int state, int reward) = 0;
    // The store refused the request at once (no network).
    virtual void showPurchaseRequestRefused() = 0;
    // A rewarded video paid `amount` coins.
    virtual void showVideoReward(int amount) = 0;
    // The class name of what is on top: "StreetLayer", or the screen it has open.
    virtual std::string topScreenName() const = 0;
    // The street's own state for dump-state (scroll, sale, work display); empty by default.
    virtual engine::ValueMap describeStreetState() const { return {}; }
    // The open shop window's state for dump-state; empty when none is open.
    virtual engine::ValueMap describeShopWindowState() const { return {}; }
    // The wardrobe's while one is open (category, strip, worn ticks, the avatar's pictures).
    virtual engine::ValueMap describeWardrobeState() const { return {}; }
    // The photoshoot's while one is open (backdrop, receipt, help text, capture, total).
    virtual engine::ValueMap describePhotoshootState() const { return {}; }
    // The settings panel's while it is open (toggles, credits page and its scroll).
    virtual engine::ValueMap describeSettingsState() const { return {}; }
};

// What the street forwards to the photoshoot it has open: the answers of the picture store and
// the e-mail composer.
class PhotoshootRoutes {
  public:
    virtual ~PhotoshootRoutes() = default;
    virtual void screenshotSaveFinished(bool saved) = 0;
    virtual void screenshotEmailFinished(int sent) = 0;
};

// How each screen is made: created, initialised and its loading started. A maker may answer
// null (the screen failed to initialise).
struct ScreenMakers {
    std::function<engine::RefPtr<engine::Layer>(bool resume)> splash;
    std::function<engine::RefPtr<engine::Layer>()> mainMenu;
    std::function<engine::RefPtr<engine::Layer>()> tutorial;
    std::function<engine::RefPtr<engine::Layer>()> characterCreate;
    std::function<engine::RefPtr<engine::Layer>()> creditCardRefill;
    std::function<engine::RefPtr<engine::Layer>(int cityIndex)> street;
};
ScreenMakers& screenMakers();

// Back-key registration of a routed screen (engine key input for layers without the base).
void addScreenAsKeyboardDelegate(engine::Layer* layer);
void removeScreenAsKeyboardDelegate(engine::Layer* layer);
