/*
 * Plays music and effects through an exchangeable device. The engine turns a file name into a full
 * path, keeps the two volumes and passes the calls on; a missing file to preload or play is logged
 * and still reaches the device, with an empty path. Without another device it uses the recording
 * one, which plays nothing but writes the calls to a list and models just enough state to answer
 * queries. device_ is set from construction on, so calls go through unchecked.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RecordingAudioDevice.h"

namespace engine {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : device_(std::make_unique<RecordingAudioDevice>()) {}

// Silences the old device before it is replaced, then hands the stored volumes to the new one,
// which has not seen the earlier settings. Null selects the recording device, so device_ stays
// usable.
void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    if (device_) {
        device_->stopMusic(true);
        device_->stopAllEffects();
    }
    device_ = device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
}

std::string AudioEngine::resolve(const std::string& file) const {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) logMissingResource(file, "sound");
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    device_->preloadMusic(file, resolve(file));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    device_->playMusic(file, resolve(file), loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    device_->stopMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    device_->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    device_->resumeMusic();
}
void AudioEngine::rewindBackgroundMusic() {
    device_->rewindMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
    return device_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Limited to 0 to 1 and kept, so that setDevice() can apply it to a later device: 1.5 is
    // stored as 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    device_->preloadEffect(file, resolve(file));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    return device_->playEffect(file, resolve(file), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    device_->stopEffect(id);
}
void AudioEngine::pauseEffect(unsigned id) {
    device_->pauseEffect(id);
}
void AudioEngine::resumeEffect(unsigned id) {
    device_->resumeEffect(id);
}
void AudioEngine::stopAllEffects() {
    device_->stopAllEffects();
}
void AudioEngine::pauseAllEffects() {
    device_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    device_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Looks the path up without resolve(), so unloading a missing file does not go through
    // logMissingResource().
    device_->unloadEffect(file, FileUtils::getInstance().fullPathForFilename(file));
}

void AudioEngine::end() {
    // Stops playback and goes back to the recording device; the volumes are kept, and the engine
    // can be used again.
    setDevice(nullptr);
}

// --- recording device ------------------------------------------------------------------------

void RecordingAudioDevice::record(const char* op, const std::string& file, bool loop, unsigned id,
                                  float volume, bool found) {
    // At the limit the older half goes at once, so the list stays bounded without a shift on each
    // call; positions in it change then.
    if (calls_.size() >= kCallLimit) calls_.erase(calls_.begin(), calls_.begin() + kCallLimit / 2);
    calls_.push_back(AudioCall{op, file, loop, id, volume, found});
}

std::vector<AudioCall> RecordingAudioDevice::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (const auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

// False for an unknown id, and so for one-shot effects, which are not tracked.
bool RecordingAudioDevice::isEffectPaused(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

void RecordingAudioDevice::preloadMusic(const std::string& name, const std::string& path) {
    record("preloadMusic", name, false, 0, 0, !path.empty());
}

void RecordingAudioDevice::playMusic(const std::string& name, const std::string& path, bool loop) {
    record("playMusic", name, loop, 0, 0, !path.empty());
    // A missing file is recorded, but the current track and its pause state stay.
    if (path.empty()) return;
    music_ = name;
    musicPaused_ = false;
}

void RecordingAudioDevice::stopMusic(bool releaseData) {
    (void)releaseData;
    record("stopMusic");
    music_.clear();
    musicPaused_ = false;
}

void RecordingAudioDevice::pauseMusic() {
    record("pauseMusic");
    if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudioDevice::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

void RecordingAudioDevice::rewindMusic() {
    record("rewindMusic");
}
void RecordingAudioDevice::setMusicVolume(float volume) {
    record("setMusicVolume", "", false, 0, volume);
}

void RecordingAudioDevice::preloadEffect(const std::string& name, const std::string& path) {
    record("preloadEffect", name, false, 0, 0, !path.empty());
}

unsigned RecordingAudioDevice::playEffect(const std::string& name, const std::string& path, bool loop) {
    // Id 0 means that nothing was played; a missing file uses up no id.
    unsigned id = path.empty() ? 0 : nextId_++;
    record("playEffect", name, loop, id, 0, !path.empty());
    // A one-shot effect would end by itself; only loops stay active until stopped.
    if (id && loop) effects_[id] = Effect{name, false};
    return id;
}

void RecordingAudioDevice::stopEffect(unsigned id) {
    record("stopEffect", "", false, id);
    effects_.erase(id);
}

void RecordingAudioDevice::pauseEffect(unsigned id) {
    record("pauseEffect", "", false, id);
    // An id that is unknown or already stopped is recorded but changes nothing.
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = true;
}

void RecordingAudioDevice::resumeEffect(unsigned id) {
    record("resumeEffect", "", false, id);
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = false;
}

void RecordingAudioDevice::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudioDevice::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& [id, e] : effects_) e.paused = true;
}

void RecordingAudioDevice::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, e] : effects_) e.paused = false;
}

void RecordingAudioDevice::setEffectsVolume(float volume) {
    record("setEffectsVolume", "", false, 0, volume);
}

void RecordingAudioDevice::unloadEffect(const std::string& name, const std::string& path) {
    record("unloadEffect", name, false, 0, 0, !path.empty());
    // Matches by name and drops each tracked loop of that file. erase() returns the next entry, so
    // the iterator stays valid through a removal.
    for (auto it = effects_.begin(); it != effects_.end();)
        it = it->second.file == name ? effects_.erase(it) : std::next(it);
}

}  // namespace engine
