// Memory over many shop visits: a player walks into a regular shop from the street 100 times in
// a row (a tap on the front), browses (two page swipes, every style button of the page shown),
// taps back and is on the street again. After visits 1, 10, 50 and 100, back on the street, the
// texture cache, the sprite-frame cache, the textures alive, the nodes of the running scene, the
// scheduler's entries, the process's resident memory and the heap in use go out as counters; they
// must stay flat. The shop visit that held the most memory is reported too ("@peak_shop").
// The visits go round the city's regular shops, so every shop's sheets are loaded and let go.
//
// The special shops (the T-shirt designer, the outfit builders, the wheels and the fortune shop)
// run the same 100 visits in their own benchmark: in each, a finger drawn across the middle of the
// window (the designer picks colours from its captured wheel, which is released with the window)
// and a tap on each of the designer's and the builder's browsing buttons. The wheel is spun to its
// prize on every visit (the day's spin handed back before each), so its segment pictures, the
// prize and the spin's schedule are made and let go a hundred times.
//
// Real game objects throughout (GameApp headless, the street through the shell), drawn into the
// headless software frame of 960x640 pixels at each stop so textures are uploaded as on screen.
// Arg: the city index.
#include <benchmark/benchmark.h>

#include "GameHarness.h"
#include "data/Player.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scheduler.h"
#include "shop/OutfitBuilder.h"
#include "shop/ShopWindowLayer.h"
#include "shop/TShirtDesigner.h"
#include "shop/WheelShop.h"
#include "street/StreetSegment.h"

namespace {

using benchgame::Game;

struct Sample : benchgame::MemorySample {
    size_t nodes = 0, timers = 0;
};

Sample sample() {
    Sample s{benchgame::sampleMemory()};
    s.nodes = static_cast<size_t>(benchgame::countNodes(engine::Director::getInstance().getRunningScene()));
    s.timers = engine::Director::getInstance().getScheduler().entryCount();
    return s;
}

// The browsing buttons of the designer (its four arrows) and of the builder (categories,
// scrolling, trying on, styles); not the carts.
bool isSpecialBrowsingTag(int tag) {
    return (tag >= TShirtDesigner::kDesignLeftTag && tag <= TShirtDesigner::kCutRightTag) ||
           (tag >= OutfitBuilder::kCategoryTagBase && tag <= OutfitBuilder::kWearTag) ||
           (tag >= OutfitBuilder::kStyleTagBase && tag < OutfitBuilder::kStyleTagBase + 10);
}

class Visitor {
  public:
    // The city's regular shops, or its special ones.
    Visitor(Game& g, bool special) : g_(g), special_(special) {
        const auto& shops = g_.app->dataManager->getShopsForCurrentCity();
        for (size_t i = 0; i < shops.size(); ++i) {
            const int type = shops[i]->shoptype;
            if (special ? type != kShopRegular && type != kShopJob : type == kShopRegular)
                regular_.push_back(static_cast<int>(i));
        }
    }
    bool ready() const { return !regular_.empty(); }

    ShopWindowLayer* window() const {
        return g_.street ? dynamic_cast<ShopWindowLayer*>(g_.street->shopLayer.get()) : nullptr;
    }

    // One visit to the n-th regular shop (round the list); false with `error` set on a failure.
    bool visit(int n, std::string& error) {
        StreetLayer* street = g_.street;
        int index = regular_[static_cast<size_t>(n) % regular_.size()];
        engine::Sprite* front = nullptr;
        for (const auto& seg : street->getSegments())
            for (const auto& f : seg->getShopFronts())
                if (f->getTag() == index) front = f.get();
        if (!front) return fail(error, "no front for shop " + std::to_string(index));
        if (Player* player = g_.app->dataManager->getThePlayer()) player->lastSpinTime = 0;
        benchgame::tap(benchgame::centreOf(front));
        double opening = longestFrameOver(1.5);
        ShopWindowLayer* w = window();
        if (!w) return fail(error, "the shop did not open");
        if (w->getPopup()) w->popupCloseButtonPressed();  // a visit challenge's reward
        if (!w->getControlsOn()) return fail(error, "the shop takes no input");
        g_.frame(true);

        // The wheel: a tap anywhere spins it; it stops and shows its prize within 8 s.
        if (auto* wheel = dynamic_cast<WheelShop*>(w->specialShop.get())) {
            benchgame::tap(engine::Vec2(240, 200));
            if (!wheel->wheelSpun) return fail(error, "the wheel did not spin");
            g_.runFor(9);
            if (!wheel->prizeShown) return fail(error, "the wheel showed no prize");
            g_.frame(true);
        }

        // Browse: a swipe to the next page and one back, every style of the page on show.
        engine::ScrollLayer* pages = w->shopPages.get();
        if (pages) {
            swipe(-160);
            g_.runFor(0.5);
            swipe(160);
            g_.runFor(0.5);
            std::vector<engine::MenuItem*> items;
            benchgame::collect<engine::MenuItem>(pages->getPage(pages->getCurrentScreen()), items);
            for (engine::MenuItem* item : items) {
                if (item->getTag() < ShopWindowLayer::kStyleTagBase) continue;
                benchgame::tap(benchgame::centreOf(item));
                g_.frame(false);
            }
        }
        if (special_) browseSpecialShop(w);
        g_.frame(true);
        if (opening > slowestOpenMs) {
            slowestOpenMs = opening;
            slowestOpenShop = w->shop ? w->shop->name : "?";
        }
        Sample here = sample();
        // By the heap in use; by resident memory where the allocator does not say (sanitizers).
        auto weight = [](const Sample& x) { return x.heapKb > 0 ? x.heapKb : x.rssKb; };
        if (weight(here) > weight(peak)) {
            peak = here;
            peakShop = w->shop ? w->shop->name : "?";
        }

        engine::MenuItem* back = nullptr;
        std::vector<engine::MenuItem*> all;
        benchgame::collect<engine::MenuItem>(w, all);
        for (engine::MenuItem* item : all)
            if (item->getTag() == ShopWindowLayer::kBackTag) back = item;
        if (!back) return fail(error, "no back button");
        benchgame::tap(benchgame::centreOf(back));
        double leaving = longestFrameOver(3.0);
        if (window()) return fail(error, "the shop did not close");
        slowestLeaveMs = std::max(slowestLeaveMs, leaving);
        if (!street->isStreetLoaded() || !street->getControlsOn()) {
            // A timed check on the way back (a challenge reward, the daily set) may hold the street.
            g_.dismissStreetPopup();
            g_.runFor(0.5);
        }
        if (!street->isStreetLoaded()) return fail(error, "the street did not come back");
        g_.frame(true);
        return true;
    }

    // The longest frame while a shop opened (the tick that builds its shelf) and its shop; the
    // longest while leaving (the tick that rebuilds the street), in milliseconds, undrawn.
    double slowestOpenMs = 0, slowestLeaveMs = 0;
    std::string slowestOpenShop;
    // The visit that held the most memory while in the shop, and its shop.
    Sample peak;
    std::string peakShop;

  private:
    static bool fail(std::string& error, std::string what) {
        error = std::move(what);
        return false;
    }
    // Runs `seconds` of undrawn frames; the longest tick, in milliseconds.
    double longestFrameOver(double seconds) {
        double longest = 0;
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            g_.frame(false);
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        return longest;
    }
    void browseSpecialShop(ShopWindowLayer* w) {
        auto& d = engine::Director::getInstance();
        const engine::Size win = d.getWinSize();
        const engine::Vec2 from(win.width * 0.4f, win.height * 0.5f), to(win.width * 0.6f, win.height * 0.5f);
        d.dispatchTouchesBegan({{4, from}});
        for (int i = 1; i <= 8; ++i) {
            d.dispatchTouchesMoved({{4, from + (to - from) * (static_cast<float>(i) / 8)}});
            g_.frame(false);
        }
        d.dispatchTouchesEnded({{4, to}});
        g_.frame(false);
        if (w->getPopup()) w->popupCloseButtonPressed();  // a wheel's answer
        std::vector<engine::MenuItem*> items;
        benchgame::collect<engine::MenuItem>(w, items);
        std::vector<int> tags;
        for (engine::MenuItem* item : items)
            if (isSpecialBrowsingTag(item->getTag())) tags.push_back(item->getTag());
        // By tag: the builder rebuilds its style buttons on every change.
        for (int tag : tags) {
            std::vector<engine::MenuItem*> now;
            benchgame::collect<engine::MenuItem>(w, now);
            for (engine::MenuItem* item : now)
                if (item->getTag() == tag && item->isVisible()) {
                    benchgame::tap(benchgame::centreOf(item));
                    g_.frame(false);
                    break;
                }
        }
    }
    void swipe(float dx) {
        auto& d = engine::Director::getInstance();
        engine::Vec2 p(240 - dx / 2, 160);
        d.dispatchTouchesBegan({{3, p}});
        for (int i = 1; i <= 8; ++i) {
            d.dispatchTouchesMoved({{3, p + engine::Vec2(dx * static_cast<float>(i) / 8, 0)}});
            g_.frame(false);
        }
        d.dispatchTouchesEnded({{3, p + engine::Vec2(dx, 0)}});
    }

    Game& g_;
    bool special_;
    std::vector<int> regular_;
};

void hundredVisits(benchmark::State& state, bool special) {
    const int city = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Game g(true);
        if (!g.rendering() || !g.enterCity(city)) {
            state.SkipWithError("the street did not load (are the assets generated in build/assets?)");
            return;
        }
        g.app->dataManager->giveUserMoney(0);
        g.frame(true);
        Visitor visitor(g, special);
        if (!visitor.ready()) {
            state.SkipWithError(special ? "no special shop in this city" : "no regular shop in this city");
            return;
        }
        const Sample before = sample();
        const long streetPeakKb = engine::memory::peakResidentKilobytes();
        std::vector<std::pair<int, Sample>> marks;
        std::string error;
        // TRENDORA_BENCH_VISITS=N runs N visits instead, sampling every tenth (to look further).
        const char* more = std::getenv("TRENDORA_BENCH_VISITS");
        const int visits = more ? std::max(1, std::atoi(more)) : 100;
        const bool trace = more != nullptr;
        for (int n = 1; n <= visits; ++n) {
            g.forgetRecordings();
            if (!visitor.visit(n - 1, error)) {
                state.SkipWithError(("visit " + std::to_string(n) + ": " + error).c_str());
                return;
            }
            if (n == 1 || n == 10 || n == 50 || n == 100 || (trace && n % 10 == 0))
                marks.push_back({n, sample()});
        }
        state.PauseTiming();
        auto put = [&](const std::string& at, const Sample& s) {
            state.counters["tex_cache@" + at] = static_cast<double>(s.cachedTextures);
            state.counters["frames@" + at] = static_cast<double>(s.frames);
            state.counters["tex_live@" + at] = static_cast<double>(s.liveTextures);
            state.counters["nodes@" + at] = static_cast<double>(s.nodes);
            state.counters["timers@" + at] = static_cast<double>(s.timers);
            state.counters["rss_kb@" + at] = static_cast<double>(s.rssKb);
            state.counters["heap_kb@" + at] = static_cast<double>(s.heapKb);
            state.counters["tex_kb@" + at] = static_cast<double>(s.textureKb);
        };
        put("0", before);
        for (auto& [n, s] : marks) put(std::to_string(n), s);
        state.counters["tex_cache@peak_shop"] = static_cast<double>(visitor.peak.cachedTextures);
        state.counters["tex_live@peak_shop"] = static_cast<double>(visitor.peak.liveTextures);
        state.counters["heap_kb@peak_shop"] = static_cast<double>(visitor.peak.heapKb);
        state.counters["rss_kb@peak_shop"] = static_cast<double>(visitor.peak.rssKb);
        state.counters["tex_kb@peak_shop"] = static_cast<double>(visitor.peak.textureKb);
        // The kernel's high-water mark: before the first visit (start-up and the street) and
        // over the whole run, transient peaks between the samples included.
        state.counters["peak_rss_kb@street"] = static_cast<double>(streetPeakKb);
        state.counters["peak_rss_kb@end"] = static_cast<double>(engine::memory::peakResidentKilobytes());
        state.counters["slowest_open_ms"] = visitor.slowestOpenMs;
        state.counters["slowest_leave_ms"] = visitor.slowestLeaveMs;
        // The table, readable (the counters' line is long).
        std::fprintf(stderr, "\n%-8s %10s %8s %9s %7s %7s %9s %9s %9s\n", "visits", "tex_cache", "frames",
                     "tex_live", "nodes", "timers", "rss_kb", "heap_kb", "tex_kb");
        auto row = [](const std::string& at, const Sample& s) {
            std::fprintf(stderr, "%-8s %10zu %8zu %9zu %7zu %7zu %9ld %9ld %9ld\n", at.c_str(),
                         s.cachedTextures, s.frames, s.liveTextures, s.nodes, s.timers, s.rssKb, s.heapKb,
                         s.textureKb);
        };
        row("0", before);
        for (auto& [n, s] : marks) row(std::to_string(n), s);
        row("in shop", visitor.peak);
        std::fprintf(stderr, "(in shop: the visit holding the most memory, in %s)\n",
                     visitor.peakShop.c_str());
        std::fprintf(stderr, "longest tick opening a shop %.1f ms (%s), leaving one %.1f ms\n",
                     visitor.slowestOpenMs, visitor.slowestOpenShop.c_str(), visitor.slowestLeaveMs);
        std::fprintf(stderr, "peak resident: %ld KB up to the first visit, %ld KB over the run\n",
                     streetPeakKb, engine::memory::peakResidentKilobytes());
        state.SetLabel(g.app->dataManager->getCurrentCity()->name);
        state.ResumeTiming();
    }
}

void BM_HundredShopVisits(benchmark::State& state) {
    hundredVisits(state, false);
}
void BM_HundredSpecialShopVisits(benchmark::State& state) {
    hundredVisits(state, true);
}

}  // namespace

// Rio (the busiest street, six regular shops) and New York (the starting city).
BENCHMARK(BM_HundredShopVisits)->Arg(7)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Hawaii (the fortune shop), New York (the designer), Tokyo (the kimono builder, Lucky Wheel),
// Rio (the carnival builder, Wheel of Rio).
BENCHMARK(BM_HundredSpecialShopVisits)
    ->Arg(1)
    ->Arg(2)
    ->Arg(6)
    ->Arg(7)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_MAIN();
