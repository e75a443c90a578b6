// Application shell costs: start-up from nothing to the splash (localisation, services, the save
// and the world, fitting, the menu scene), the per-frame service of host answers, one host call
// through the desktop host, and a host answer's trip through the main-thread queue to its bridge.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchScratch.h"
#include "app/GameApp.h"
#include "data/DataManager.h"
#include "desktop/DesktopGameApp.h"
#include "desktop/DesktopHost.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "platform/NativeCallbacks.h"
#include "platform/UtilityHandler.h"
#include "street/GameScreens.h"

namespace {

struct Scratch : benchgame::ScratchDir {
    Scratch() : ScratchDir("app") {
        engine::FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_SOURCE_DIR) + "/assets"});
        engine::UserDefaults::getInstance().setFilePath(dir + "/UserDefaults.plist");
        DesktopHostSettings s;
        s.dataDirectory = dir;
        s.picturesDirectory = dir + "/pictures";
        s.launchPrograms = false;
        s.network = NetworkMode::Online;
        s.listPrice = IAPWrapperX::getPriceWithProductId;
        host = installDesktopHost(s);
    }
    ~Scratch() {
        setHost(nullptr);
        engine::Director::getInstance().reset();
        engine::UserDefaults::getInstance().setFilePath("");
    }
    std::shared_ptr<DesktopHost> host;
};

// Instance set-up and launch, the way the runner calls them. Arg 0: first run (no save yet);
// arg 1: an existing save with a player.
void BM_StartUpToSplash(benchmark::State& state) {
    Scratch scratch;
    if (state.range(0) == 1) {
        GameApp app;
        registerGameScreens(screenMakers());
        app.initInstance();
        app.dataManager->createPlayer("Ann", 1, 16);
    }
    for (auto _ : state) {
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setFrameSizeInPixels({800, 480});
        auto app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        benchmark::DoNotOptimize(app->applicationDidFinishLaunching());
        state.PauseTiming();
        app.reset();
        if (state.range(0) == 0) std::filesystem::remove(scratch.dir + "/test43_db.db");
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "first run" : "existing save");
}
BENCHMARK(BM_StartUpToSplash)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What every frame pays when no host answer is waiting.
void BM_IdleFrameHostService(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        scratch.host->update();
        benchmark::DoNotOptimize(MainThreadQueue::drain());
    }
}
BENCHMARK(BM_IdleFrameHostService);

// One bridge call answered by the desktop host (lookup, argument check, handler).
void BM_HostCallThroughDesktopHost(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) benchmark::DoNotOptimize(UtilityHandler::reachabilityTest("https://example.org/"));
}
BENCHMARK(BM_HostCallThroughDesktopHost);

// A store price answer queued as a native callback and delivered to its bridge by the main
// loop's drain (logging included). The host's thread is left out: starting one costs more than
// the whole trip.
void BM_HostAnswerQueuedAndDelivered(benchmark::State& state) {
    Scratch scratch;
    IAPWrapperX::sharedInstance()->removeAllProducts();
    IAPWrapperX::addProduct("com.trendora.world.coins_1000", 0, 1000);
    for (auto _ : state) {
        native_callbacks::iapSendItemData("com.trendora.world.coins_1000",
                                          "\xC2\xA3"
                                          "0.79");
        benchmark::DoNotOptimize(MainThreadQueue::drain());
    }
    IAPWrapperX::sharedInstance()->removeAllProducts();
}
BENCHMARK(BM_HostAnswerQueuedAndDelivered);

}  // namespace

BENCHMARK_MAIN();
