#pragma once
// Music and sound effects, as the player's settings allow. The street's ambient loop pauses and
// resumes with the rest of the sound.
#include <functional>
#include <string>

#include "app/TrendoraSoundEffect.h"

class SettingsManager;
class StreetRoutes;

class GameAudio {
  public:
    // Both are asked at each call: the settings and the street come and go with the game.
    GameAudio(std::function<const SettingsManager*()> settings, std::function<StreetRoutes*()> street);

    // Plays "<name>_<kind>.ogg" in a loop unless it is already playing or music is off.
    void playMusic(const std::string& kind, const std::string& name);
    void stopMusic();
    // Answers the playing effect's id (0 when nothing plays) so loops can be stopped.
    unsigned playSoundEffect(TrendoraSoundEffect effect, bool loop);
    void pauseSound();
    void resumeSound();

    const std::string& currentMusic() const { return currentMusic_; }

  private:
    std::function<const SettingsManager*()> settings_;
    std::function<StreetRoutes*()> street_;
    std::string currentMusic_;
};
