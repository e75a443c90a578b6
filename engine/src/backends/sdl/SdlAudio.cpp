// SDL_mixer audio device: music streamed by Mix_Music (Ogg), effects as cached Mix_Chunk on
// mixer channels (WAV or Ogg).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "backends/sdl/SdlLateLibrary.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Also the range that unloadEffect searches, so it has to match the number of channels allocated
// in open.
constexpr int kChannels = 32;

// SDL_mixer brings a score of codec and synthesiser libraries of its own; it is opened when a
// sound device is first asked for, so a run without sound (headless, tests) never loads them.
#define ENGINE_MIXER_CALLS(X) \
    X(Mix_AllocateChannels)   \
    X(Mix_CloseAudio)         \
    X(Mix_FreeChunk)          \
    X(Mix_FreeMusic)          \
    X(Mix_GetChunk)           \
    X(Mix_HaltChannel)        \
    X(Mix_HaltMusic)          \
    X(Mix_Init)               \
    X(Mix_LoadMUS)            \
    X(Mix_LoadWAV)            \
    X(Mix_OpenAudio)          \
    X(Mix_Pause)              \
    X(Mix_PauseMusic)         \
    X(Mix_PausedMusic)        \
    X(Mix_PlayChannel)        \
    X(Mix_PlayMusic)          \
    X(Mix_Playing)            \
    X(Mix_PlayingMusic)       \
    X(Mix_Quit)               \
    X(Mix_Resume)             \
    X(Mix_ResumeMusic)        \
    X(Mix_RewindMusic)        \
    X(Mix_Volume)             \
    X(Mix_VolumeMusic)

// The call list is expanded once here for the members and once in openMixer for the lookups, so a
// new mixer function has to be added to the list before it can be called through mix_.
struct Mixer {
    ENGINE_MIXER_CALLS(ENGINE_LATE_POINTER)
};

const Mixer* openMixer() {
    // The static keeps the first result, null included, so a failed load is not tried again. The
    // table is static too, which lets devices hold a reference to it.
    static const Mixer* const mixer = []() -> const Mixer* {
        static Mixer m;
        auto lookup = [](void* library, Mixer& calls, const char*& missing) {
            ENGINE_MIXER_CALLS(ENGINE_LATE_LOOKUP)
        };
        return lateLibrary("libSDL2_mixer-2.0.so.0", "#AUDIO", "SDL_mixer", m, lookup) ? &m : nullptr;
    }();
    return mixer;
}

int mixerVolume(float v) {
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

// Plays one piece of music and up to kChannels effects at a time. Loaded files are cached by path,
// and callers refer to a running effect by an id that playing_ maps to its channel. open must
// succeed before the other methods are used.
class SdlAudioDevice : public AudioDevice {
  public:
    explicit SdlAudioDevice(const Mixer& mixer) : mix_(mixer) {}
    ~SdlAudioDevice() override {
        if (!opened_) return;
        // Playback stops before the data is freed, and the data is freed before the mixer closes,
        // since the mixer reads chunks while they play.
        mix_.Mix_HaltChannel(-1);
        mix_.Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_) mix_.Mix_FreeChunk(chunk);
        for (auto& [path, music] : music_) mix_.Mix_FreeMusic(music);
        mix_.Mix_CloseAudio();
        mix_.Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("#AUDIO: cannot start SDL audio: %s", SDL_GetError());
            return false;
        }
        mix_.Mix_Init(MIX_INIT_OGG);
        // Stereo at 44100 Hz with a buffer of 1024 sample frames, which is about 23 ms of sound.
        if (mix_.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("#AUDIO: cannot open the audio device: %s", SDL_GetError());
            // Failure undoes the earlier steps in reverse order. opened_ stays false, so the
            // destructor doesn't undo them a second time.
            mix_.Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mix_.Mix_AllocateChannels(kChannels);
        opened_ = true;
        return true;
    }

    const char* deviceName() const override { return "sdl"; }

    void preloadMusic(const std::string&, const std::string& path) override { loadMusic(path); }

    void playMusic(const std::string& name, const std::string& path, bool loop) override {
        Mix_Music* m = loadMusic(path);
        if (!m) return;
        // Mix_PlayMusic counts whole plays, so 1 means once, whereas Mix_PlayChannel in playEffect
        // counts repeats, so 0 means once there. In both, -1 loops without end.
        if (mix_.Mix_PlayMusic(m, loop ? -1 : 1) != 0)
            log("#AUDIO: cannot play %s: %s", name.c_str(), SDL_GetError());
        playingMusic_ = path;
    }

    void stopMusic(bool releaseData) override {
        mix_.Mix_HaltMusic();
        if (releaseData) {
            // playingMusic_ holds the path, which is the key in music_. Erasing the entry along
            // with the data makes the next play load the file again instead of using a freed
            // pointer.
            auto it = music_.find(playingMusic_);
            if (it != music_.end()) {
                mix_.Mix_FreeMusic(it->second);
                music_.erase(it);
            }
        }
        playingMusic_.clear();
    }

    void pauseMusic() override { mix_.Mix_PauseMusic(); }
    void resumeMusic() override { mix_.Mix_ResumeMusic(); }
    void rewindMusic() override {
        if (mix_.Mix_PlayingMusic()) mix_.Mix_RewindMusic();
    }
    // Mix_PlayingMusic also reports paused music as playing, hence the second test.
    bool isMusicPlaying() const override { return mix_.Mix_PlayingMusic() && !mix_.Mix_PausedMusic(); }
    void setMusicVolume(float volume) override { mix_.Mix_VolumeMusic(mixerVolume(volume)); }

    void preloadEffect(const std::string&, const std::string& path) override { loadChunk(path); }

    // Returns 0 when the file can't be loaded or no channel is free; ids start at 1, so a first
    // effect can't be mistaken for a failure.
    unsigned playEffect(const std::string& name, const std::string& path, bool loop) override {
        Mix_Chunk* chunk = loadChunk(path);
        if (!chunk) return 0;
        int channel = mix_.Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            log("#AUDIO: no free channel for %s: %s", name.c_str(), SDL_GetError());
            return 0;
        }
        // Volume belongs to the channel, so the current setting is applied to whichever one the
        // mixer picked.
        mix_.Mix_Volume(channel, effectsVolume_);
        // Drops ids of ended effects that used this channel. If id 5 ended on channel 3 and the
        // same chunk now starts there as id 9, a leftover entry would let stopEffect(5) silence 9.
        for (auto it = playing_.begin(); it != playing_.end();)
            it = it->second.channel == channel ? playing_.erase(it) : std::next(it);
        unsigned id = nextId_++;
        playing_[id] = Playing{channel, chunk};
        return id;
    }

    void stopEffect(unsigned id) override {
        // An id that has ended gives -1 and must not reach the mixer, where -1 means every
        // channel.
        if (int c = channelOf(id); c >= 0) mix_.Mix_HaltChannel(c);
        playing_.erase(id);
    }
    void pauseEffect(unsigned id) override {
        if (int c = channelOf(id); c >= 0) mix_.Mix_Pause(c);
    }
    void resumeEffect(unsigned id) override {
        if (int c = channelOf(id); c >= 0) mix_.Mix_Resume(c);
    }
    void stopAllEffects() override {
        mix_.Mix_HaltChannel(-1);
        playing_.clear();
    }
    void pauseAllEffects() override { mix_.Mix_Pause(-1); }
    // This also resumes effects that were paused one by one through pauseEffect.
    void resumeAllEffects() override { mix_.Mix_Resume(-1); }
    void setEffectsVolume(float volume) override {
        // Kept for effects started later, while the call below changes the channels already in
        // use.
        effectsVolume_ = mixerVolume(volume);
        mix_.Mix_Volume(-1, effectsVolume_);
    }

    void unloadEffect(const std::string&, const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) return;
        // Every channel on this chunk is halted before the chunk is freed, as the mixer would
        // otherwise go on reading it.
        for (int c = 0; c < kChannels; ++c)
            if (mix_.Mix_GetChunk(c) == it->second) mix_.Mix_HaltChannel(c);
        // The ids go as well, so that a later chunk allocated at the same address can't be taken
        // for this one in channelOf.
        for (auto p = playing_.begin(); p != playing_.end();)
            p = p->second.chunk == it->second ? playing_.erase(p) : std::next(p);
        mix_.Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

  private:
    struct Playing {
        int channel;
        // Remembered so that channelOf can tell whether the channel has since been given another
        // sound.
        Mix_Chunk* chunk;
    };

    // The channel still playing effect `id`, or -1 once it has ended or the channel moved on.
    int channelOf(unsigned id) const {
        auto it = playing_.find(id);
        if (it == playing_.end()) return -1;
        int c = it->second.channel;
        // Mix_Playing is also true for a paused channel, which is what lets resumeEffect find it.
        // Mix_GetChunk alone wouldn't do, because it still names the last chunk after that has
        // ended.
        return mix_.Mix_Playing(c) && mix_.Mix_GetChunk(c) == it->second.chunk ? c : -1;
    }

    // Returns the cached music or loads it, with null for an empty path or a failed load. Failures
    // aren't cached, so a later request tries the file again.
    Mix_Music* loadMusic(const std::string& path) {
        if (path.empty()) return nullptr;
        if (auto it = music_.find(path); it != music_.end()) return it->second;
        Mix_Music* m = mix_.Mix_LoadMUS(path.c_str());
        if (!m) {
            log("#AUDIO: cannot load music %s: %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        music_[path] = m;
        return m;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        if (path.empty()) return nullptr;
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        Mix_Chunk* c = mix_.Mix_LoadWAV(path.c_str());
        if (!c) {
            log("#AUDIO: cannot load effect %s: %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        chunks_[path] = c;
        return c;
    }

    const Mixer& mix_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<unsigned, Playing> playing_;
    // Path of the music last passed to playMusic, empty after stopMusic.
    std::string playingMusic_;
    bool opened_ = false;
    int effectsVolume_ = MIX_MAX_VOLUME;
    unsigned nextId_ = 1;
};

}  // namespace

// Looks for signs of a sound output without opening a device: first the environment, then the
// sockets of a sound server, then the kernel's cards. The first sign found decides.
bool soundOutputAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return v && *v;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    // With an error code, exists reports a failed check as false instead of throwing.
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    // The kernel's list of cards: one numbered line per card, or " --- no soundcards ---".
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        size_t i = line.find_first_not_of(' ');
        // A line such as " 0 [PCH" starts with a digit after its padding and counts as a card,
        // while the "no soundcards" line starts with a dash. If the list can't be opened, the loop
        // doesn't run and the answer is false.
        if (i != std::string::npos && std::isdigit(static_cast<unsigned char>(line[i]))) return true;
    }
    return false;
}

// Gives null both when the library can't be loaded and when the device can't be opened, so callers
// need a single check. A device whose open failed is destroyed here.
std::unique_ptr<AudioDevice> createSdlAudioDevice() {
    const Mixer* mixer = openMixer();
    if (!mixer) return nullptr;
    auto device = std::make_unique<SdlAudioDevice>(*mixer);
    if (!device->open()) return nullptr;
    return device;
}

}  // namespace engine
