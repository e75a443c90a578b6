// Save database costs: a committed purchase, a committed money change, and start-up loading.
// Each runs with the save in WAL mode with synchronous=NORMAL (what the game uses) and with
// SQLite's default rollback journal, for comparison. Per-call median and p99 are reported as
// counters (microseconds).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "data/DataManager.h"
#include "data/SettingsManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

namespace {

using Mode = GameDatabase::JournalMode;

// A fresh data directory (fsync costs what it costs there), with the shipped world on the search
// path.
struct Scratch : benchgame::ScratchDir {
    Scratch() : ScratchDir("data") {
        engine::FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_SOURCE_DIR) + "/assets"});
    }
    std::string db() const { return dir + "/test43_db.db"; }
};

Mode modeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Mode::Wal : Mode::Rollback;
}

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(modeOf(state) == Mode::Wal ? "WAL+NORMAL" : "rollback journal");
}

template <class F>
double timeMicros(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The first regular shop of the world with at least `minItems` items.
bool chooseRegularShop(DataManager& dm, size_t minItems) {
    const auto& cities = dm.getCitiesForWorld();
    for (size_t c = 0; c < cities.size(); ++c) {
        for (size_t s = 0; s < cities[c]->cityShops.size(); ++s) {
            const Shop& shop = *cities[c]->cityShops[s];
            if (shop.shoptype == kShopRegular && shop.shopItems.size() >= minItems) {
                dm.userChoseCity(static_cast<int>(c));
                dm.userChoseShop(static_cast<int>(s));
                return true;
            }
        }
    }
    return false;
}

// The first item of the chosen shop bought over and over by a new player.
void timePurchases(benchmark::State& state, DataManager& dm) {
    if (!dm.loadWorld() || !chooseRegularShop(dm, 1)) {
        state.SkipWithError("world did not load");
        return;
    }
    dm.createPlayer("Bench", 0, 0);
    std::vector<double> micros;
    Player* p = dm.getThePlayer();
    for (auto _ : state) {
        // One insert (the owned item) and one update (the money), committed together.
        micros.push_back(timeMicros([&] { benchmark::DoNotOptimize(dm.userBoughtItem(0, 0, 1, -1)); }));
        state.PauseTiming();
        p->boughtItems.clear();  // so the next purchase is new again; the rows stay, as in play
        p->money = 1000;
        if (micros.size() % 500 == 0) dm.checkpoint();  // the game checkpoints at screen changes
        state.ResumeTiming();
    }
    report(state, micros);
}

void BM_UserBoughtItem(benchmark::State& state) {
    Scratch scratch;
    DataManager dm(scratch.db(), modeOf(state));
    timePurchases(state, dm);
}

// The same purchase as the game makes it, with the session's money-spent counter (written to the
// user defaults at the checkpoint, every 500 calls here).
void BM_UserBoughtItemWithSettings(benchmark::State& state) {
    Scratch scratch;
    engine::UserDefaults::getInstance().setFilePath(scratch.dir + "/UserDefaults.plist");
    SettingsManager settings;
    DataManager dm(scratch.db(), modeOf(state));
    dm.setSettingsManager(&settings);
    timePurchases(state, dm);
    engine::UserDefaults::getInstance().setFilePath("");
}

void BM_GiveUserMoney(benchmark::State& state) {
    Scratch scratch;
    DataManager dm(scratch.db(), modeOf(state));
    dm.createPlayer("Bench", 0, 0);
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(timeMicros([&] { dm.giveUserMoney(1); }));
        if (micros.size() % 500 == 0) {
            state.PauseTiming();
            dm.checkpoint();
            state.ResumeTiming();
        }
    }
    report(state, micros);
}

// Start-up: read the world file and load a player who owns 300 items (and wears a few).
void BM_LoadWorldAndPlayer300(benchmark::State& state) {
    Scratch scratch;
    {
        DataManager dm(scratch.db(), modeOf(state));
        if (!dm.loadWorld()) {
            state.SkipWithError("world did not load");
            return;
        }
        dm.createPlayer("Bench", 0, 0);
        dm.giveUserMoney(1000000);
        size_t owned = 0;
        const auto& cities = dm.getCitiesForWorld();
        GameDatabase::Transaction all(dm.getDatabase());
        for (size_t c = 0; c < cities.size() && owned < 300; ++c) {
            dm.userChoseCity(static_cast<int>(c));
            for (size_t s = 0; s < cities[c]->cityShops.size() && owned < 300; ++s) {
                Shop* shop = dm.userChoseShop(static_cast<int>(s));
                if (shop->shoptype == kShopJob) continue;
                for (size_t i = 0; i < shop->shopItems.size() && owned < 300; ++i)
                    for (int style = 0; style < shop->stylesPerItem && owned < 300; ++style)
                        if (dm.userBoughtItem(static_cast<int>(i), style, 1, -1) == 0) ++owned;
            }
        }
        for (int i = 0; i < 8; ++i) dm.addItemToOutfit(i * 37);
        dm.resetChallenges();
        if (owned < 300) {
            state.SkipWithError("the world has fewer than 300 item styles");
            return;
        }
    }
    std::vector<double> micros, worldMicros, playerMicros;
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = std::make_unique<DataManager>(scratch.db(), modeOf(state));
        state.ResumeTiming();
        double world = 0, player = 0;
        micros.push_back(timeMicros([&] {
            world = timeMicros([&] { dm->loadWorld(); });
            player = timeMicros([&] { dm->loadPlayer(); });
        }));
        worldMicros.push_back(world);
        playerMicros.push_back(player);
        state.PauseTiming();
        if (dm->getBoughtItems().size() != 300) state.SkipWithError("player did not load");
        dm.reset();
        state.ResumeTiming();
    }
    report(state, micros);
    std::sort(worldMicros.begin(), worldMicros.end());
    std::sort(playerMicros.begin(), playerMicros.end());
    if (!worldMicros.empty()) {
        state.counters["world_median_us"] = worldMicros[worldMicros.size() / 2];
        state.counters["player_median_us"] = playerMicros[playerMicros.size() / 2];
    }
}

// A save whose player owns `owned` items (and wears 8, with 4 challenges), written straight
// into the tables: the world has fewer item styles than the largest case.
void fillSave(const Scratch& scratch, Mode mode, int owned) {
    DataManager dm(scratch.db(), mode);
    const int32_t pk = dm.createPlayer("Bench", 0, 0);
    GameDatabase* db = dm.getDatabase();
    GameDatabase::Transaction all(db);
    for (int i = 0; i < owned; ++i)
        db->query(
            "INSERT INTO playerItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, "
            "colour) "
            "VALUES (?, ?, ?, ?, ?, ?, 0, -1)",
            {pk, "Bench_Item" + std::to_string(i), 10 + i % 90, i % 17, i % 4, 1767225600 + i});
    for (int i = 0; i < 8; ++i)
        db->query(
            "INSERT INTO wearingItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, "
            "colour) "
            "VALUES (?, ?, ?, ?, ?, ?, 0, -1)",
            {pk, "Bench_Item" + std::to_string(i), 10, i, 0, 1767225600});
    for (int i = 0; i < 4; ++i)
        db->query("INSERT INTO challenges (playerKey, challengeType, reward) VALUES (?, ?, 10)", {pk, i});
    all.commit();
    dm.checkpoint();
}

// Start-up's player load alone: arg 0 the owned items, arg 1 the journal mode.
void BM_LoadPlayer(benchmark::State& state) {
    Scratch scratch;
    const int owned = static_cast<int>(state.range(0));
    const Mode mode = state.range(1) == 0 ? Mode::Wal : Mode::Rollback;
    fillSave(scratch, mode, owned);
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = std::make_unique<DataManager>(scratch.db(), mode);
        state.ResumeTiming();
        micros.push_back(timeMicros([&] { dm->loadPlayer(); }));
        state.PauseTiming();
        if (dm->getBoughtItems().size() != static_cast<size_t>(owned))
            state.SkipWithError("player did not load");
        dm.reset();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(mode == Mode::Wal ? "WAL+NORMAL" : "rollback journal");
}

// The load as it was, one statement per owned row, for the ratio in the same run.
void BM_LoadOwnedItemsOneQueryPerRow(benchmark::State& state) {
    Scratch scratch;
    const int owned = static_cast<int>(state.range(0));
    fillSave(scratch, Mode::Wal, owned);
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        GameDatabase db(scratch.db().c_str());
        state.ResumeTiming();
        size_t loaded = 0;
        micros.push_back(timeMicros([&] {
            for (const auto& row : db.query("SELECT pk FROM playerItems WHERE playerKey=?", {1})) {
                auto item = engine::make<Item>();
                item->initWithPrimaryKeyPlayerItems(std::stoi(row[0]), &db);
                ++loaded;
            }
        }));
        if (loaded != static_cast<size_t>(owned)) state.SkipWithError("items did not load");
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

}  // namespace

BENCHMARK(BM_LoadPlayer)
    ->Args({300, 0})
    ->Args({3000, 0})
    ->Args({30000, 0})
    ->Args({3000, 1})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOwnedItemsOneQueryPerRow)
    ->Arg(300)
    ->Arg(3000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserBoughtItem)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserBoughtItemWithSettings)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiveUserMoney)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWorldAndPlayer300)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
