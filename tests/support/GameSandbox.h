#pragma once
// The process-wide set-up every headless run of the game shares (tests and benchmarks): a scratch
// data directory, the resource search paths, user defaults inside the scratch directory, a virtual
// clock, a fresh director, the recording audio device and a host of the caller's choosing.
// The caller makes its GameApp afterwards and calls `release` after destroying it.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/UserDefaults.h"
#include "platform/HostCall.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"

namespace sandbox {

// A new directory under the system's temporary directory; empty when it cannot be made.
inline std::string makeScratchDir(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(templ.data()) ? templ : std::string();
}

struct Process {
    std::shared_ptr<engine::VirtualClock> clock;
    engine::RecordingAudioDevice* audio = nullptr;
};

inline Process prepare(const std::string& dir, const std::vector<std::string>& searchPaths, double epoch,
                       std::shared_ptr<Host> host) {
    Process p;
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dir);
    files.setSearchPaths(searchPaths);
    engine::UserDefaults::getInstance().setFilePath(dir + "/UserDefaults.plist");
    p.clock = std::make_shared<engine::VirtualClock>(epoch);
    engine::Clock::install(p.clock);
    engine::Director::getInstance().reset();
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    p.audio = device.get();
    engine::AudioEngine::getInstance().setDevice(std::move(device));
    setHost(std::move(host));
    MainThreadQueue::clear();
    return p;
}

// Undoes `prepare` once the caller's GameApp and director are gone, and removes the directory.
inline void release(const std::string& dir) {
    engine::AudioEngine::getInstance().setDevice(nullptr);
    setHost(nullptr);
    MainThreadQueue::clear();
    IAPWrapperX::sharedInstance()->removeAllProducts();
    engine::Clock::install(nullptr);
    engine::UserDefaults::getInstance().setFilePath("");
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

}  // namespace sandbox
