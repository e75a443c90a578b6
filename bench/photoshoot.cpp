// Memory in the photo studio: a player opens the photoshoot from the Paris street (eleven
// backdrops), slides through 50 backdrops (each slide loads two new 16-bit sheets, drops the old
// three and purges the caches when it settles) and then takes 20 pictures (each renders the
// screen into an off-screen target of 960x640 pixels, writes a PNG and closes the result popup).
// After slides 1, 10 and 50 and captures 1, 5 and 20 the texture cache, the textures alive, the
// sprite frames, the backdrop sprites, the resident memory and the heap in use go out as
// counters; "growth" counters give the change from slide 10 to 50 and capture 5 to 20, which must
// stay near zero.
//
// Real game objects throughout (GameApp headless, the street through the shell), each settled
// frame drawn into the headless software frame.
#include <benchmark/benchmark.h>

#include "GameHarness.h"
#include "avatar/PhotoshootLayer.h"

namespace {

using benchgame::Game;

struct Sample : benchgame::MemorySample {
    size_t backdrops = 0;
};

Sample sample(const PhotoshootLayer& photo) {
    Sample s{benchgame::sampleMemory()};
    for (const auto& child : photo.getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get()))
            s.backdrops += sprite->getSpriteFrame() &&
                           sprite->getSpriteFrame()->getName().find("_bg") != std::string::npos;
    return s;
}

void report(benchmark::State& state, const std::string& at, const Sample& s) {
    state.counters["rss_kb@" + at] = static_cast<double>(s.rssKb);
    state.counters["heap_kb@" + at] = static_cast<double>(s.heapKb);
    state.counters["tex_kb@" + at] = static_cast<double>(s.textureKb);
    state.counters["tex_live@" + at] = static_cast<double>(s.liveTextures);
    state.counters["tex_cached@" + at] = static_cast<double>(s.cachedTextures);
    state.counters["frames@" + at] = static_cast<double>(s.frames);
    state.counters["backdrops@" + at] = static_cast<double>(s.backdrops);
}

void BM_PhotoshootSlidesAndCaptures(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        int paris = -1;
        const auto& cities = g.app->dataManager->getCitiesForWorld();
        for (size_t i = 0; i < cities.size(); ++i)
            if (cities[i]->name == "Paris") paris = static_cast<int>(i);
        if (paris < 0 || !g.enterCity(paris)) {
            state.SkipWithError("no Paris street");
            return;
        }
        g.dismissStreetPopup();
        g.street->showPhotoshootLayer();
        g.runFor(1.5);
        auto* photo = dynamic_cast<PhotoshootLayer*>(g.street->photoshootLayer.get());
        if (!photo || !photo->getControlsOn()) {
            state.SkipWithError("the photoshoot did not open");
            return;
        }
        Sample slide10, slide50, capture5, capture20;
        for (int i = 1; i <= 50; ++i) {
            // Forward most of the time, back now and then, so every backdrop is loaded.
            if (i % 5 == 0)
                photo->swipeLeft();
            else
                photo->swipeRight();
            g.runFor(1.0);
            g.frame(true);
            if (i == 1) report(state, "slide1", sample(*photo));
            if (i == 10) report(state, "slide10", slide10 = sample(*photo));
            if (i == 50) report(state, "slide50", slide50 = sample(*photo));
            g.forgetRecordings();
        }
        for (int i = 1; i <= 20; ++i) {
            photo->takeScreenshotForCameraRoll();
            g.runFor(0.5);
            if (photo->getPopup()) photo->popupCloseButtonPressed();
            g.frame(true);
            if (i == 1) report(state, "capture1", sample(*photo));
            if (i == 5) report(state, "capture5", capture5 = sample(*photo));
            if (i == 20) report(state, "capture20", capture20 = sample(*photo));
            g.forgetRecordings();
        }
        state.counters["rss_growth_kb@slides10to50"] = static_cast<double>(slide50.rssKb - slide10.rssKb);
        state.counters["heap_growth_kb@slides10to50"] = static_cast<double>(slide50.heapKb - slide10.heapKb);
        state.counters["rss_growth_kb@captures5to20"] = static_cast<double>(capture20.rssKb - capture5.rssKb);
        state.counters["heap_growth_kb@captures5to20"] =
            static_cast<double>(capture20.heapKb - capture5.heapKb);
    }
}
BENCHMARK(BM_PhotoshootSlidesAndCaptures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
