#pragma once
// The null audio device: plays nothing, remembers every call in order so tests and scripts can
// check what the game asked for, and tracks what would be playing.
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

struct AudioCall {
    std::string op;    // "playMusic", "stopMusic", "playEffect", "stopAllEffects", ...
    std::string file;  // the name the game used ("" for calls without one)
    bool loop = false;
    unsigned id = 0;    // effect id, answered or addressed
    float volume = 0;   // for the set...Volume calls
    bool found = true;  // false when the file did not resolve
};

class RecordingAudioDevice : public AudioDevice {
  public:
    const char* deviceName() const override { return "null"; }

    // The most recent calls, oldest first (a long run keeps the last kCallLimit).
    static constexpr size_t kCallLimit = 100000;
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one kind, e.g. every "playEffect".
    std::vector<AudioCall> callsOf(const std::string& op) const;

    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    size_t activeEffectCount() const { return effects_.size(); }
    bool isEffectActive(unsigned id) const { return effects_.count(id) != 0; }
    bool isEffectPaused(unsigned id) const;

    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& name, const std::string& path) override;
    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& name, const std::string& path) override;

  private:
    void record(const char* op, const std::string& file = "", bool loop = false, unsigned id = 0,
                float volume = 0, bool found = true);

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPaused_ = false;
    struct Effect {
        std::string file;
        bool paused = false;
    };
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
};

}  // namespace engine
