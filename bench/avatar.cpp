// Avatar and particle costs: one full re-dressing (every worn sheet read afresh, as the avatar
// does on every change), the bare defaults, and one frame of the money burst and of the hearts.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "app/GameApp.h"
#include "avatar/PlayerAvatar.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "street/GameScreens.h"
#include "widgets/ParticleHearts.h"
#include "widgets/ParticleMoney.h"

namespace {

// The base class is built first, so its directory already exists when the constructor points the
// preferences file into it, and it is removed only after this destructor's body has run.
struct Game : benchgame::ScratchDir {
    Game() : ScratchDir("avatar") {
        engine::FileUtils::getInstance().setSearchPaths(
            {std::string(TRENDORA_BUILD_DIR) + "/assets", std::string(TRENDORA_SOURCE_DIR) + "/assets"});
        engine::UserDefaults::getInstance().setFilePath(dir + "/UserDefaults.plist");
        engine::Director::getInstance().reset();
        engine::Director::getInstance().enableHighResolution(true);
        engine::Director::getInstance().setFrameSizeInPixels({960, 640});
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        app->dataManager->createPlayer("Ann", 2, 0);
    }
    ~Game() {
        // Destroys the game while the director still holds its state; left to the member's own
        // destruction, it would go only after the reset below.
        app.reset();
        engine::Director::getInstance().reset();
        engine::UserDefaults::getInstance().setFilePath("");
    }
    std::unique_ptr<GameApp> app;
};

// Builds bare items with only a name and a type set, without looking them up in the game's data.
std::vector<engine::RefPtr<Item>> casualOutfit() {
    const std::pair<const char*, int> worn[] = {
        {"Milan_devilish_Item01", kItemHair},       {"Paris_belle_Item01", kItemTop},
        {"Paris_m_v_Item04", kItemPants},           {"Paris_belle_Item04", kItemShoe},
        {"Hawaii_aloha_Item02", kItemNecklace},     {"Paris_belle_Item05", kItemBag},
        {"Hawaii_boardorama_Item04", kItemGlasses}, {"Newyork_pet_Item01", 17},
    };
    std::vector<engine::RefPtr<Item>> out;
    for (const auto& [name, type] : worn) {
        auto i = engine::make<Item>();
        i->name = name;
        i->type = type;
        out.push_back(i);
    }
    return out;
}

// Arg 0: the empty outfit (defaults only); arg 1: eight items, one with a back part.
void BM_AvatarRedress(benchmark::State& state) {
    // Declared before the avatar so that it is destroyed after it: the avatar never outlives the
    // game set up here.
    Game game;
    auto avatar = engine::make<PlayerAvatar>();
    avatar->init();
    avatar->setupForDressing(true);
    std::vector<engine::RefPtr<Item>> items;
    if (state.range(0) == 1) items = casualOutfit();
    avatar->dressForItems(items);  // textures loaded once, as on a screen already showing her
    // Each pass hands over the same list, so the time is that of dressing again with nothing
    // changed.
    for (auto _ : state) {
        avatar->dressForItems(items);
        benchmark::DoNotOptimize(avatar->getItemSprites().size());
    }
    state.SetLabel(state.range(0) == 0 ? "defaults only" : "eight items");
}
BENCHMARK(BM_AvatarRedress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MoneyBurstFrame(benchmark::State& state) {
    Game game;
    auto money = ParticleMoney::node();
    // Moves the burst on by a tenth of a second before timing starts.
    money->update(0.1f);
    for (auto _ : state) {
        money->update(1.0f / 60);
        // A burst runs out, and later passes would then time an empty system. The restart and its
        // 0.1 s step happen inside the timed loop, so their cost is spread over the average.
        if (money->getParticleCount() == 0) {
            money->resetSystem();
            money->update(0.1f);
        }
    }
}
BENCHMARK(BM_MoneyBurstFrame);

void BM_HeartsFrame(benchmark::State& state) {
    Game game;
    auto hearts = ParticleHearts::node();
    // 600 steps of 1/60 s run ten simulated seconds first, so the timed frames do not include the
    // start of the effect.
    for (int i = 0; i < 600; ++i) hearts->update(1.0f / 60);
    for (auto _ : state) hearts->update(1.0f / 60);
    // The count is read once after the loop, so the label tells how many hearts were alive at the
    // end, not an average.
    state.SetLabel(std::to_string(hearts->getParticleCount()) + " alive");
}
BENCHMARK(BM_HeartsFrame);

}  // namespace
BENCHMARK_MAIN();
