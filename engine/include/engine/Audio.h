#pragma once
// Background music and sound effects.
//
// AudioEngine is the one the game talks to: it resolves file names through FileUtils, keeps the
// volumes, and hands the work to an AudioDevice — SDL_mixer in a window (Ogg music, WAV or Ogg
// effects), or the recording null device headless and in tests. A sound file that does not
// exist is logged as a missing resource and nothing plays; nothing ever crashes over audio.
#include <memory>
#include <string>

namespace engine {

// What a backend implements. `name` is the name the game used, `path` the resolved file ("" when
// it does not exist, so a recording device still sees the call).
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* deviceName() const = 0;

    virtual void preloadMusic(const std::string& name, const std::string& path) = 0;
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    // Answers an id (> 0) for the playing effect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
};

// The SDL_mixer device; null (and a logged reason) when audio cannot be opened.
std::unique_ptr<AudioDevice> createSdlAudioDevice();
// Whether sound can be played here: a sound server's socket, a sound card the kernel lists, or a
// driver named in SDL_AUDIODRIVER. Asked before opening the device, so a machine without any
// plays silently instead of printing the sound library's complaints.
bool soundOutputAvailable();

class AudioEngine {
  public:
    static AudioEngine& getInstance();

    // Installs the device (the recording null device until one is set; null restores it).
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& getDevice() { return *device_; }

    // --- music ---------------------------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1

    // --- effects -------------------------------------------------------------------------------
    void preloadEffect(const std::string& file);
    // An id for stopEffect and friends; 0 when the file is missing or nothing could play.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);  // clamped to 0..1
    void unloadEffect(const std::string& file);

    // Stops everything and returns to the null device.
    void end();

  private:
    AudioEngine();
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioDevice> device_;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
};

}  // namespace engine
