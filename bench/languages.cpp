// What a language costs in text: the first caption drawn from cold faces (the faces it opens and
// the heap they hold) and a long wrapped text from warm ones. Latin and Cyrillic texts draw from
// the Liberation faces alone; a Chinese text also opens the CJK face behind them, once per size.
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameFonts.h"
#include "engine/Font.h"
#include "engine/Memory.h"

namespace {

struct Sample {
    const char* lang;
    const char* caption;  // the main menu's Play button
    const char* body;     // the tutorial's body text
};

const Sample kSamples[] = {
    {"en", "Play",
     "Walk the streets, pick up cash and tap a shop to go in. Buy clothes in every colour, work shifts "
     "for your wage, finish the daily challenges and spin the lucky wheels. Then dress up in the "
     "wardrobe and take a photo!"},
    {"ru", "Играть",
     "Гуляй по улицам, собирай деньги и нажимай на магазин, чтобы зайти. Покупай одежду всех цветов, "
     "работай за зарплату, выполняй ежедневные задания и крути колёса удачи. А потом наряжайся в "
     "гардеробе и делай фото!"},
    {"zh", "开始玩",
     "在街上逛逛，捡起地上的钱，点一下商店就能进去。买下各种颜色的衣服，打工赚工资，完成每日挑战，再转转幸运"
     "轮盘。"
     "最后在衣橱里换上新装，拍一张照片吧！"},
};

void dropFaces() {
    // A fallback face is held by the face that opened it: two passes let both go.
    engine::Font::purgeCache();
    engine::Font::purgeCache();
}

// Arg: 0 en, 1 ru, 2 zh. Cold: every face closed before each iteration.
void BM_FirstCaptionFromColdFaces(benchmark::State& state) {
    const Sample& s = kSamples[state.range(0)];
    useGameFallbackFaces();
    size_t faces = 0;
    long heapDelta = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropFaces();
        const long heapBefore = engine::memory::heapInUseKilobytes();
        state.ResumeTiming();
        {
            engine::RefPtr<engine::Font> f = engine::Font::get("Arial-BoldMT", 52);
            engine::TextLayout layout = engine::layoutText(*f, {s.caption});
            benchmark::DoNotOptimize(engine::rasterizeText(*f, layout).data());
            state.PauseTiming();
            faces = engine::Font::cachedFaceCount();
            heapDelta = engine::memory::heapInUseKilobytes() - heapBefore;
            state.ResumeTiming();
        }
    }
    dropFaces();
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["heap_kb"] = static_cast<double>(heapDelta);
    state.SetLabel(s.lang);
}
BENCHMARK(BM_FirstCaptionFromColdFaces)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Arg: 0 en, 1 ru, 2 zh. The tutorial's body wrapped in its box at 2x, faces already open.
void BM_WrappedBodyWarm(benchmark::State& state) {
    const Sample& s = kSamples[state.range(0)];
    useGameFallbackFaces();
    engine::RefPtr<engine::Font> f = engine::Font::get("Arial-BoldMT", 26);
    engine::TextLayoutRequest request{s.body, 460, 0, engine::TextHAlignment::Center};
    benchmark::DoNotOptimize(engine::layoutText(*f, request).lines.size());  // opens what it needs
    size_t lines = 0;
    for (auto _ : state) {
        engine::TextLayout layout = engine::layoutText(*f, request);
        lines = layout.lines.size();
        benchmark::DoNotOptimize(engine::rasterizeText(*f, layout).data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetLabel(s.lang);
}
BENCHMARK(BM_WrappedBodyWarm)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
