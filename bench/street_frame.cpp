// What one frame of a city street costs, on the real game objects: the street layer reached
// through the shell, its two segments with their walkers, vehicles and cash note, the HUD and the
// sale notifier, the timed checks and every running action and animation; drawn into the
// headless software frame of 960x640 pixels (480x320 points at scale 2).
//
// Each iteration is one 1/60 s frame on the virtual clock: the director's tick (the update:
// schedulers, the street's scroll and timed checks, actions) timed apart from the drawing. The
// street scrolls as a player flicks it, so segments leapfrog and shops pass by. Per-frame mean,
// median, p99 and maximum go out as counters (microseconds).
//
// Args: the city index (0 Paris ... 7 Rio), whether the frame is drawn, whether the software
// renderer's copy shortcuts (opaque pictures unblended, cached mirrors) are on, and whether the
// director merges consecutive draws of one texture; off is the baseline each is measured against
// in the same run. BM_StreetFrameCensus only builds
// each street and reports what is on it (shops, walkers, vehicles, nodes, running actions), to tell which
// street is the busiest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <set>

#include "GameHarness.h"
#include "engine/ActionManager.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TextureCache.h"
#include "street/StreetSegment.h"

namespace {

using benchgame::Game;
using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

std::string cityName(Game& g, int index) {
    const auto& cities = g.app->dataManager->getCitiesForWorld();
    return index >= 0 && index < static_cast<int>(cities.size()) ? cities[index]->name : "?";
}

// A flick now and then, alternating direction, as a player browses the street.
void flickEvery(Game& g, long frameIndex) {
    if (frameIndex % 180 != 0 || !g.street) return;
    float v = (frameIndex / 180) % 2 == 0 ? -24.0f : 24.0f;
    g.street->setScrollVelocity(engine::Vec2(v, 0));
}

void BM_StreetFrame(benchmark::State& state) {
    const int city = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    const bool shortcuts = state.range(2) != 0;
    const bool merging = state.range(3) != 0;
    Game g(draw);
    if (draw && !g.rendering()) {
        state.SkipWithError("no headless renderer");
        return;
    }
    if (draw && !shortcuts) {
        g.renderer()->setOpaqueCopiesUnblended(false);
        g.renderer()->setFlippedCopyCacheLimit(0);
    }
    if (!g.enterCity(city)) {
        state.SkipWithError("the street did not load (are the assets generated in build/assets?)");
        return;
    }
    engine::Director::getInstance().setDrawMerging(merging);
    // Ten seconds in: every picture loaded and uploaded, walkers and vehicles under way.
    long n = 0;
    for (int i = 0; i < 600; ++i, ++n) {
        flickEvery(g, n);
        g.frame(draw && i >= 540);
        g.dismissStreetPopup();
    }

    std::vector<double> update, render, total, submissions;
    update.reserve(8192);
    render.reserve(8192);
    total.reserve(8192);
    auto& d = engine::Director::getInstance();
    int popups = 0;
    for (auto _ : state) {
        flickEvery(g, n++);
        g.clock->advance(benchgame::kDt);
        auto t0 = Clock::now();
        d.tick(benchgame::kDt);
        double u = microsSince(t0);
        double r = 0;
        if (draw) {
            auto t1 = Clock::now();
            d.render();
            r = microsSince(t1);
            submissions.push_back(g.renderer()->frameStats().submissions);
        }
        update.push_back(u);
        render.push_back(r);
        total.push_back(u + r);
        if (g.street && g.street->getPopup()) {
            state.PauseTiming();
            popups += g.dismissStreetPopup();
            state.ResumeTiming();
        }
    }
    if (!g.street || !g.street->isStreetLoaded()) {
        state.SkipWithError("the street was left during the run");
        return;
    }
    // TRENDORA_BENCH_SHOT=DIR writes DIR/street_<city>.png, the last frame measured, to look at.
    if (const char* shots = std::getenv("TRENDORA_BENCH_SHOT"); shots && draw) {
        engine::Image image;
        engine::Renderer* r = g.renderer();
        if (image.assign(r->targetWidth(), r->targetHeight(), r->readPixels()))
            engine::savePng(image, std::string(shots) + "/street_" + cityName(g, city) + ".png");
    }
    auto put = [&](const char* name, const std::vector<double>& v) {
        benchgame::Spread s = benchgame::spreadOf(v);
        state.counters[std::string(name) + "_mean_us"] = s.mean;
        state.counters[std::string(name) + "_p50_us"] = s.p50;
        state.counters[std::string(name) + "_p99_us"] = s.p99;
        if (!draw || std::string(name) == "frame") state.counters[std::string(name) + "_max_us"] = s.max;
    };
    put("update", update);
    if (draw) {
        put("render", render);
        put("frame", total);
    }
    state.counters["popups_closed"] = popups;
    if (draw) {
        // Scaled copies the last frame drew from the renderer's cache, and what the cache holds.
        state.counters["cached_scaled_copies"] = g.renderer()->frameStats().cachedScaledCopies;
        state.counters["scaled_cache_kb"] = double(g.renderer()->scaledCopyCacheStats().bytes) / 1024.0;
        const auto stats = g.renderer()->frameStats();
        state.counters["cached_flipped_copies"] = stats.cachedFlippedCopies;
        state.counters["flipped_cache_kb"] = double(g.renderer()->flippedCopyCacheStats().bytes) / 1024.0;
        state.counters["unblended_copies"] = stats.unblendedCopies;
        state.counters["fast_quads"] = stats.fastQuads;
        state.counters["geometry_calls"] = stats.geometryCalls;
        // Engine draw submissions (drawTriangles and drawLines) a frame, median and most.
        benchgame::Spread sub = benchgame::spreadOf(submissions);
        state.counters["submissions_p50"] = sub.p50;
        state.counters["submissions_max"] = sub.max;
        // One more frame the other way, for the submissions merging saves (both counters in every
        // run: the CSV reporter wants the same counters throughout).
        const double here = submissions.empty() ? 0 : submissions.back();
        d.setDrawMerging(!merging);
        d.render();
        const double other = g.renderer()->frameStats().submissions;
        state.counters["submissions_merged"] = merging ? here : other;
        state.counters["submissions_unmerged"] = merging ? other : here;
        d.setDrawMerging(true);
    }
    state.SetLabel(cityName(g, city) + (draw ? ", update + render" : ", update only") +
                   (draw && !shortcuts ? ", shortcuts off" : "") + (draw && !merging ? ", merging off" : ""));
}

// What a street holds, once built and ten seconds in.
void BM_StreetFrameCensus(benchmark::State& state) {
    const int city = static_cast<int>(state.range(0));
    int shops = 0, walkers = 0, vehicles = 0, nodes = 0, sprites = 0;
    size_t actions = 0, timers = 0;
    std::string name;
    for (auto _ : state) {
        Game g(false);
        if (!g.enterCity(city)) {
            state.SkipWithError("the street did not load");
            return;
        }
        g.runFor(10);
        name = cityName(g, city);
        shops = static_cast<int>(g.app->dataManager->getShopsForCurrentCity().size());
        walkers = vehicles = 0;
        for (const auto& seg : g.street->getSegments()) {
            walkers += static_cast<int>(seg->getWalkers().size());
            vehicles += (seg->getFirstVehicle() != nullptr) + (seg->getSecondVehicle() != nullptr);
        }
        engine::Node* root = engine::Director::getInstance().getRunningScene();
        nodes = benchgame::countNodes(root);
        std::vector<engine::Sprite*> all;
        benchgame::collect<engine::Sprite>(root, all);
        sprites = static_cast<int>(all.size());
        std::vector<engine::Node*> everything;
        benchgame::collect<engine::Node>(root, everything);
        actions = 0;
        for (engine::Node* node : everything)
            actions +=
                engine::Director::getInstance().getActionManager().numberOfRunningActionsInTarget(node);
        timers = engine::Director::getInstance().getScheduler().entryCount();
    }
    state.counters["shops"] = shops;
    state.counters["walkers"] = walkers;
    state.counters["vehicles"] = vehicles;
    state.counters["nodes"] = nodes;
    state.counters["sprites"] = sprites;
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["timers"] = static_cast<double>(timers);
    state.SetLabel(name);
}

// Half an hour on the street without drawing (TRENDORA_BENCH_MINUTES=N for another length):
// sales come and go, cash notes appear, the street is flicked; the heap in use, the caches and
// the scene must not grow past what the street has met once.
void BM_StreetHalfHourHeap(benchmark::State& state) {
    const int city = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Game g(false);
        if (!g.enterCity(city)) {
            state.SkipWithError("the street did not load");
            return;
        }
        g.runFor(60);
        g.forgetRecordings();
        const long heap0 = benchgame::heapInUseKilobytes();
        const size_t nodes0 =
            static_cast<size_t>(benchgame::countNodes(engine::Director::getInstance().getRunningScene()));
        const size_t frames0 = engine::SpriteFrameCache::getInstance().count();
        const size_t textures0 = engine::Texture::liveCount();
        const size_t cache0 = engine::TextureCache::getInstance().count();
        // TRENDORA_BENCH_DUMP=1 logs the texture cache before and after, to see what came.
        const bool dump = std::getenv("TRENDORA_BENCH_DUMP") != nullptr;
        const std::string cached0 = dump ? engine::TextureCache::getInstance().dumpCachedTextureInfo() : "";
        int popups = 0;
        const char* m = std::getenv("TRENDORA_BENCH_MINUTES");
        const long minutes = m ? std::max(1, std::atoi(m)) : 30;
        for (long n = 0; n < minutes * 60 * 60; ++n) {
            flickEvery(g, n);
            g.frame(false);
            popups += g.dismissStreetPopup();
            if (n % 3600 == 0) g.forgetRecordings();
        }
        g.forgetRecordings();
        state.counters["heap_growth_kb"] = static_cast<double>(benchgame::heapInUseKilobytes() - heap0);
        state.counters["node_growth"] = static_cast<double>(
            static_cast<long>(benchgame::countNodes(engine::Director::getInstance().getRunningScene())) -
            static_cast<long>(nodes0));
        state.counters["frame_growth"] = static_cast<double>(
            static_cast<long>(engine::SpriteFrameCache::getInstance().count()) - static_cast<long>(frames0));
        state.counters["texture_growth"] = static_cast<double>(
            static_cast<long>(engine::Texture::liveCount()) - static_cast<long>(textures0));
        state.counters["popups_closed"] = popups;
        state.counters["cache_growth"] = static_cast<double>(
            static_cast<long>(engine::TextureCache::getInstance().count()) - static_cast<long>(cache0));
        if (dump)
            std::fprintf(stderr, "before:\n%s\nafter:\n%s\n", cached0.c_str(),
                         engine::TextureCache::getInstance().dumpCachedTextureInfo().c_str());
        state.SetLabel(cityName(g, city));
    }
}

// A copy of the shipped World.txt with Rio's shops `times` times over (the copies renamed), in a
// directory of its own to search first; "" if the file cannot be read or Rio's shops not found.
std::string worldWithRioShops(int times) {
    if (times <= 1) return "";
    std::string text = engine::FileUtils::getInstance().getStringFromFile(std::string(TRENDORA_SOURCE_DIR) +
                                                                          "/assets/World.txt");
    const size_t rio = text.find("<!-- city 7: Rio -->");
    const std::string open = "\t\t\t<key>cityShops</key>\n\t\t\t<array>\n", close = "\n\t\t\t</array>\n";
    const size_t from = rio == std::string::npos ? rio : text.find(open, rio);
    const size_t to = from == std::string::npos ? from : text.find(close, from);
    if (to == std::string::npos) return "";
    // Whole lines: deeper arrays end with the same text further indented.
    const std::string shops = text.substr(from + open.size(), to + 1 - from - open.size());
    std::string more;
    for (int t = 2; t <= times; ++t) {
        // Shop names are keys: each copy gets its own.
        std::string copy = shops;
        const std::string key = "\n\t\t\t\t\t<key>name</key>\n\t\t\t\t\t<string>";
        for (size_t at = copy.find(key); at != std::string::npos; at = copy.find(key, at + key.size())) {
            size_t end = copy.find("</string>", at + key.size());
            copy.insert(end, " " + std::to_string(t));
        }
        more += copy;
    }
    text.insert(to + 1, more);
    const std::string dir = sandbox::makeScratchDir("trendora-bench-world");
    std::FILE* f = std::fopen((dir + "/World.txt").c_str(), "w");
    if (!f) return "";
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return dir;
}

// How a street frame grows with the street: Rio with 14, 56 or 154 walkers (one, four or eleven
// groups of seven on each segment) and 8, 16 or 24 shops (its shops once, twice or three times).
// Args: walker groups per segment, shop multiple, whether the frame is drawn.
void BM_StreetScaling(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    const int shopTimes = static_cast<int>(state.range(1));
    const bool draw = state.range(2) != 0;
    const std::string world = worldWithRioShops(shopTimes);
    if (shopTimes > 1 && world.empty()) {
        state.SkipWithError("cannot write the larger world");
        return;
    }
    {
        Game g(draw, world);
        if (!g.enterCity(7)) {
            state.SkipWithError("the street did not load");
            return;
        }
        int walkers = 0;
        for (const auto& seg : g.street->getSegments()) {
            for (int i = 1; i < groups; ++i) seg->addWalkers();
            walkers += static_cast<int>(seg->getWalkers().size());
        }
        long n = 0;
        for (int i = 0; i < 600; ++i, ++n) {
            flickEvery(g, n);
            g.frame(draw && i >= 540);
            g.dismissStreetPopup();
        }
        std::vector<double> update, render;
        auto& d = engine::Director::getInstance();
        for (auto _ : state) {
            flickEvery(g, n++);
            g.clock->advance(benchgame::kDt);
            auto t0 = Clock::now();
            d.tick(benchgame::kDt);
            update.push_back(microsSince(t0));
            if (draw) {
                auto t1 = Clock::now();
                d.render();
                render.push_back(microsSince(t1));
            }
            if (g.street && g.street->getPopup()) {
                state.PauseTiming();
                g.dismissStreetPopup();
                state.ResumeTiming();
            }
        }
        benchgame::Spread u = benchgame::spreadOf(update);
        state.counters["update_p50_us"] = u.p50;
        state.counters["update_p99_us"] = u.p99;
        if (draw) {
            benchgame::Spread r = benchgame::spreadOf(render);
            state.counters["render_p50_us"] = r.p50;
            state.counters["render_p99_us"] = r.p99;
            state.counters["submissions"] = g.renderer()->frameStats().submissions;
        }
        state.counters["walkers"] = walkers;
        state.counters["shops"] = static_cast<double>(g.app->dataManager->getShopsForCurrentCity().size());
    }
    if (!world.empty()) std::filesystem::remove_all(world);
}

// A street drawn from its one street sheet (walkers, vehicles, strips, cash note as its frames)
// against the same street drawn from their own pictures and sheets (sheet:0, the old pack's
// way), in the same run: draw submissions a frame, render time, and texture memory: what the
// segments draw from, and the whole texture cache (backdrop and HUD too) of the fresh game.
void BM_StreetSheet(benchmark::State& state) {
    const int city = static_cast<int>(state.range(0));
    const bool fromSheet = state.range(1) != 0;
    StreetSegment::setPiecesFromStreetSheet(fromSheet);
    {
        Game g(true);
        if (!g.rendering() || !g.enterCity(city)) {
            state.SkipWithError("no renderer, or the street did not load");
            StreetSegment::setPiecesFromStreetSheet(true);
            return;
        }
        long n = 0;
        for (int i = 0; i < 600; ++i, ++n) {
            flickEvery(g, n);
            g.frame(i >= 540);
            g.dismissStreetPopup();
        }
        std::vector<double> render, submissions;
        auto& d = engine::Director::getInstance();
        for (auto _ : state) {
            flickEvery(g, n++);
            g.clock->advance(benchgame::kDt);
            d.tick(benchgame::kDt);
            auto t1 = Clock::now();
            d.render();
            render.push_back(microsSince(t1));
            submissions.push_back(g.renderer()->frameStats().submissions);
            if (g.street && g.street->getPopup()) {
                state.PauseTiming();
                g.dismissStreetPopup();
                state.ResumeTiming();
            }
        }
        std::set<engine::Texture*> drawnFrom;
        for (const auto& seg : g.street->getSegments()) {
            std::vector<engine::Node*> todo{seg.get()};
            while (!todo.empty()) {
                engine::Node* node = todo.back();
                todo.pop_back();
                if (auto* sp = dynamic_cast<engine::Sprite*>(node); sp && sp->getTexture())
                    drawnFrom.insert(sp->getTexture());
                if (auto* b = dynamic_cast<engine::SpriteBatchNode*>(node); b && b->getTexture())
                    drawnFrom.insert(b->getTexture());
                for (const auto& c : node->getChildren()) todo.push_back(c.get());
            }
        }
        size_t segmentBytes = 0;
        for (engine::Texture* t : drawnFrom) segmentBytes += t->getMemoryBytes();
        benchgame::Spread r = benchgame::spreadOf(render), sub = benchgame::spreadOf(submissions);
        state.counters["render_p50_us"] = r.p50;
        state.counters["submissions_p50"] = sub.p50;
        state.counters["submissions_max"] = sub.max;
        state.counters["segment_textures"] = static_cast<double>(drawnFrom.size());
        state.counters["segment_texture_mb"] = static_cast<double>(segmentBytes) / (1024.0 * 1024.0);
        state.counters["texture_cache_mb"] =
            static_cast<double>(engine::TextureCache::getInstance().totalMemoryBytes()) / (1024.0 * 1024.0);
        state.SetLabel(cityName(g, city) + (fromSheet ? ", street sheet" : ", own pictures"));
    }
    StreetSegment::setPiecesFromStreetSheet(true);
}

}  // namespace

// The busiest streets are Rio (7) and Tokyo (6), eight shops each (see bench/README.md): both
// first, update alone and with drawing; every other city drawn, for comparison.
BENCHMARK(BM_StreetFrameCensus)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);
// Drawn runs take 1,200 frames (20 s of play), enough for a steady p99.
BENCHMARK(BM_StreetFrame)
    ->ArgsProduct({{7, 6}, {0}, {1}, {1}})
    ->ArgNames({"city", "render", "shortcuts", "merging"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_StreetFrame)
    ->ArgsProduct({{7, 6, 0, 1, 2, 3, 4, 5}, {1}, {1, 0}, {1}})
    ->ArgsProduct({{7, 6, 0, 1, 2, 3, 4, 5}, {1}, {1}, {0}})
    ->ArgNames({"city", "render", "shortcuts", "merging"})
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StreetScaling)
    ->ArgsProduct({{1, 4, 11}, {1}, {0, 1}})
    ->ArgsProduct({{1}, {2, 3}, {0, 1}})
    ->ArgNames({"groups", "shops", "render"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StreetSheet)
    ->ArgsProduct({{7, 6, 0, 1, 2, 3, 4, 5}, {1, 0}})
    ->ArgNames({"city", "sheet"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StreetHalfHourHeap)->Arg(7)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
