#pragma once
// The real game, headless, for benchmarks: GameApp set up on a scratch data directory with the
// generated resource pack (build/assets), a virtual clock, the recording audio device and host,
// a 480x320-point window at content scale 2 drawn into the headless software frame of 960x640
// pixels, log output off. A player walks into a city's street through the shell's own route
// (`GameApp::userChoseCity`), as the game does after the map.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/GameSandbox.h"
#include "app/Common.h"
#include "app/GameApp.h"
#include "app/GameScene.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Memory.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Renderer.h"
#include "engine/RendererFactory.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/UserDefaults.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "street/GameScreens.h"
#include "street/StreetLayer.h"
#include "test_support/RecordingHost.h"

namespace benchgame {

constexpr float kDt = 1.0f / 60.0f;

inline long residentKilobytes() {
    return engine::memory::residentKilobytes();
}
inline long heapInUseKilobytes() {
    return engine::memory::heapInUseKilobytes();
}

// What the caches and the process hold at one moment.
struct MemorySample {
    size_t cachedTextures = 0, frames = 0, liveTextures = 0;
    long rssKb = 0, heapKb = 0, textureKb = 0;
};
inline MemorySample sampleMemory() {
    MemorySample s;
    s.cachedTextures = engine::TextureCache::getInstance().count();
    s.frames = engine::SpriteFrameCache::getInstance().count();
    s.liveTextures = engine::Texture::liveCount();
    s.rssKb = residentKilobytes();
    s.heapKb = heapInUseKilobytes();
    s.textureKb = static_cast<long>(engine::TextureCache::getInstance().totalMemoryBytes() / 1024);
    return s;
}

// Every node below `root` (root included) that is a T, in drawing-tree order.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (!root) return;
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (const auto& child : root->getChildren()) collect<T>(child.get(), out);
}

inline int countNodes(engine::Node* root) {
    if (!root) return 0;
    int n = 1;
    for (const auto& child : root->getChildren()) n += countNodes(child.get());
    return n;
}

// The window point at the centre of a node.
inline engine::Vec2 centreOf(engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

inline void tap(engine::Vec2 p) {
    engine::Director::getInstance().dispatchTouchesBegan({{1, p}});
    engine::Director::getInstance().dispatchTouchesEnded({{1, p}});
}

// Mean and percentiles of a list of durations (microseconds).
struct Spread {
    double mean = 0, p50 = 0, p99 = 0, max = 0;
};
inline Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    s.p50 = at(0.50);
    s.p99 = at(0.99);
    s.max = v.back();
    return s;
}

class Game {
  public:
    static constexpr double kEpoch = 1767225600.0;  // 2026-01-01 00:00:00 UTC

    // `render` false leaves the director without a renderer (update-only runs). `firstRoot`, when
    // given, is searched before the resource pack (a bench's own World.txt).
    explicit Game(bool render = true, const std::string& firstRoot = "") {
        engine::setLogToStderr(false);
        dir_ = sandbox::makeScratchDir("trendora-bench");
        host_ = std::make_shared<RecordingHost>();
        std::vector<std::string> roots = {std::string(TRENDORA_BUILD_DIR) + "/assets",
                                          std::string(TRENDORA_SOURCE_DIR) + "/assets"};
        if (!firstRoot.empty()) roots.insert(roots.begin(), firstRoot);
        sandbox::Process process = sandbox::prepare(dir_, roots, kEpoch, host_);
        clock = process.clock;
        audio_ = process.audio;
        auto& d = engine::Director::getInstance();
        srand48(12345);
        engine::Device::setLocale("en");
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();

        // The launch's fitting of a 480x320 window: high resolution, 960x640 pixels.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        d.enableHighResolution(false);
        d.setFrameSizeInPixels({480, 320});
        d.enableHighResolution(true);
        d.setFrameSizeInPixels(engine::Size(480, 320) * d.getContentScaleFactor());
        GameApp::Fitting fit = GameApp::computeFitting(480, 320);
        app->imageScale = fit.imageScale;
        app->excess = fit.excess;
        if (render) {
            engine::Size px = d.getWinSizeInPixels();
            frame_ = engine::createHeadlessRenderer(static_cast<int>(px.width), static_cast<int>(px.height));
            if (frame_) d.setRenderer(frame_.get());
        }
        auto empty = engine::make<engine::Scene>();
        empty->init();
        d.runWithScene(empty);
    }

    ~Game() {
        auto& d = engine::Director::getInstance();
        d.reset();
        app.reset();
        d.setRenderer(nullptr);
        frame_.reset();
        engine::Texture::forgetUploadedTextures();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        sandbox::release(dir_);
        engine::setLogToStderr(true);
    }

    // The recording audio device and host keep every call; long runs forget them now and then
    // so that only the game's own memory is measured.
    void forgetRecordings() {
        if (audio_) audio_->clearCalls();
        if (host_) host_->clear();
    }

    bool rendering() const { return frame_ != nullptr; }
    engine::Renderer* renderer() const { return frame_.get(); }

    // A returning player (no first-visit map, the new-city welcomes already seen) in the street
    // of city `index`, reached through the shell; the street, or null.
    StreetLayer* enterCity(int index) {
        DataManager& dm = *app->dataManager;
        if (!dm.getThePlayer()) dm.createPlayer("Ann", 1, 0);
        Player* p = dm.getThePlayer();
        if (!p) return nullptr;
        p->newCreate = false;
        p->seenParisPopup = 10;
        p->seenHawaiiPopup = 10;
        auto gs = engine::make<GameScene>();
        if (!gs->init()) return nullptr;
        app->gameScene = gs;
        engine::Director::getInstance().replaceScene(gs);
        engine::Director::getInstance().tick(0);
        app->userChoseCity(index);
        runFor(1.5);
        street = app->gameScene ? dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get()) : nullptr;
        return street && street->isStreetLoaded() ? street : nullptr;
    }

    // Closes whatever popup the street shows (a challenge reward, the daily set); true if one was up.
    bool dismissStreetPopup() {
        if (!street || !street->getPopup()) return false;
        street->popupCloseButtonPressed();
        return true;
    }

    // One frame: the virtual clock and the director's tick, then drawing when there is a frame.
    void frame(bool draw = true) {
        clock->advance(kDt);
        auto& d = engine::Director::getInstance();
        d.tick(kDt);
        MainThreadQueue::drain();
        if (draw && frame_) d.render();
    }
    void runFor(double seconds, bool draw = false) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) frame(draw);
    }

    std::shared_ptr<engine::VirtualClock> clock;
    std::unique_ptr<GameApp> app;
    StreetLayer* street = nullptr;

  private:
    std::string dir_;
    std::shared_ptr<RecordingHost> host_;
    engine::RecordingAudioDevice* audio_ = nullptr;
    std::unique_ptr<engine::Renderer> frame_;  // outlives the app's textures (destroyed after it)
};

}  // namespace benchgame
