#pragma once
// The one static object every part of the game reaches the application through:
// Common::theSharedCommon()->application->dataManager, ->settingsManager, ->getLocalisedString.
class GameApp;

class Common {
  public:
    static Common* theSharedCommon();

    GameApp* application = nullptr;  // set by the application's instance set-up

  private:
    Common() = default;
};
