/*
 * Turns the game's sound requests into engine calls after checking the player's settings.
 * currentMusic_ remembers the file last started, so screens may ask for the same track repeatedly
 * without restarting it.
 */
#include "app/GameAudio.h"

#include <utility>

#include "app/RoutedScreens.h"
#include "data/SettingsManager.h"
#include "engine/Audio.h"

namespace {
engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}
}  // namespace

GameAudio::GameAudio(std::function<const SettingsManager*()> settings, std::function<StreetRoutes*()> street)
    : settings_(std::move(settings)), street_(std::move(street)) {}

void GameAudio::playMusic(const std::string& kind, const std::string& name) {
    const SettingsManager* settings = settings_();
    if (!settings || !settings->getMusicOn()) return;
    std::string file = name + "_" + kind + ".ogg";
    // Name "a" with kind "menu" gives "a_menu.ogg"; asking again leaves it playing from where it
    // is.
    if (file == currentMusic_) return;
    audio().playBackgroundMusic(file, true);
    currentMusic_ = file;
}

void GameAudio::stopMusic() {
    audio().stopBackgroundMusic();
    // Forgetting the name lets the same track be started again later.
    currentMusic_.clear();
}

unsigned GameAudio::playSoundEffect(TrendoraSoundEffect effect, bool loop) {
    if (effect == SoundStopAll) {
        audio().stopAllEffects();
        return 0;
    }
    const SettingsManager* settings = settings_();
    if (!settings || !settings->getSfxOn()) return 0;
    const char* file = soundEffectFile(effect);
    // An effect without a file answers 0, just as muted effects do.
    if (!file) return 0;
    return audio().playEffect(file, loop);
}

void GameAudio::pauseSound() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    // currentMusic_ is kept during a pause, so resumeSound continues the same track.
    if (StreetRoutes* s = street_()) s->stopAmbientSound();
}

void GameAudio::resumeSound() {
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
    if (StreetRoutes* s = street_()) s->restartAmbientSound();
}
