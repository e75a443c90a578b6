#pragma once
// Every way between screens: which scene is running, which of its slots is shown, what the save
// and the player's settings decide about the next screen, and what is forwarded to the street.
// The application owns the scenes and the save; the router acts on them.
#include <string>

class GameApp;
class StreetRoutes;

class ScreenRouter {
  public:
    explicit ScreenRouter(GameApp& app) : app_(app) {}

    void goToSplash(bool resume);
    void leaveSplash();
    void userLeftSplash(bool toMainMenu);
    void goToMainMenu();
    void leaveMainMenu();
    void userLeftMainMenu();
    void goToTutorial();
    void leaveTutorial();
    void userLeftTutorial();
    void goToCharacterCreate();
    void leaveCharacterCreate();
    void userCreatedCharacter(int bodyType, const char* name, int extra);
    void goToCreditCardRefill();
    void leaveCreditCardRefill();
    void userExceptedAllowance();
    void goToCity(int cityIndex);
    void userChoseCity(int cityIndex);
    void loadFirstGameScreen();

    // Forwarded to the street once the save is checkpointed; nothing happens without one.
    void userLeftCitySelect();
    void userLeftSettings();
    void userLeftWardrobe();
    void userLeftChallenge();
    void userLeftPhotoshoot();
    void userTransferedFromWardrobeToPhotoshoot();
    void userTransferedFromPhotoshootToWardrobe();
    void userLeftShop();
    void userLeftExclusive();
    void updateStreetLayerMoneyHUD(bool animated);

    // The parental gate goes on the screen in front: a menu screen, the city map or the street.
    void showRateUsParentalGate(int action);

    // The street of the game scene, null without one.
    StreetRoutes* street() const;
    std::string topScreenName() const;

  private:
    void showMenuScene();
    void dropGameScene();
    void checkpointSave();
    void tellStreet(void (StreetRoutes::*route)());

    GameApp& app_;
};
