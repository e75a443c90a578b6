// The street HUD alone, drawn from its sheet or from the loose pictures: draws a frame, the
// textures it holds and the time to draw it (Rio, 960x640 headless software frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "GameHarness.h"
#include "street/SaleNotifier.h"
#include "widgets/HudSheet.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs once per Arg: 0 draws from the loose pictures, 1 from the sheet. Setup, hiding and warm-up
// come before the state loop, so only drawing is measured.
void BM_StreetHud(benchmark::State& state) {
    const bool sheet = state.range(0) != 0;
    // Without the sheet: a broken description ahead of the pack's.
    const std::string shadow =
        std::string(TRENDORA_BUILD_DIR) + "/bench-scratch/no-hud-sheet-" + std::to_string(getpid());
    // The broken file has to exist before the game is built, since the game is given this
    // directory at construction. The process id in the name keeps runs at the same time apart.
    if (!sheet) {
        std::filesystem::create_directories(shadow);
        std::ofstream(shadow + "/" + HudSheet::kPlist) << "not a sheet";
    }
    {
        // This block ends the game's life before its scratch directory is deleted below.
        benchgame::Game g(true, sheet ? "" : shadow);
        StreetLayer* s = g.enterCity(7);
        if (!s) {
            state.SkipWithError("the street did not load");
            return;
        }
        g.runFor(10);
        g.dismissStreetPopup();
        const std::vector<engine::Node*> hud = {s->getBottomBar(), s->getMoneyMenu(), s->getWorkHUD(),
                                                s->getChallengeMenu(), s->saleNotifier.get()};
        // Only direct children of the street are compared with the list, so a HUD part moved under
        // another node would vanish with that parent.
        for (const auto& child : s->getChildren())
            if (std::find(hud.begin(), hud.end(), child.get()) == hud.end()) child->setVisible(false);
        // A set, because sprites cut from one sheet share its texture: ten such sprites must add
        // its bytes once, not ten times.
        std::set<engine::Texture*> textures;
        for (engine::Node* n : hud) {
            std::vector<engine::Sprite*> sprites;
            benchgame::collect(n, sprites);
            for (engine::Sprite* sp : sprites)
                if (sp->getTexture()) textures.insert(sp->getTexture());
        }
        auto& d = engine::Director::getInstance();
        // Three untimed frames keep first-draw work out of the samples.
        for (int i = 0; i < 3; ++i) d.render();
        std::vector<double> render;
        for (auto _ : state) {
            // Each frame is timed by hand because the median needs the separate samples, here 600
            // of them.
            auto t0 = Clock::now();
            d.render();
            render.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        size_t bytes = 0;
        for (engine::Texture* t : textures) bytes += t->getMemoryBytes();
        benchgame::Spread r = benchgame::spreadOf(render);
        state.counters["render_p50_us"] = r.p50;
        state.counters["submissions"] = g.renderer()->frameStats().submissions;
        state.counters["textures"] = static_cast<double>(textures.size());
        state.counters["texture_kb"] = static_cast<double>(bytes) / 1024.0;
    }
    // In the sheet run the directory was not created by this call, and remove_all on a missing
    // path does nothing.
    std::filesystem::remove_all(shadow);
}

}  // namespace

// 0: the loose pictures, 1: the HUD sheet.
BENCHMARK(BM_StreetHud)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
