// Raw costs of the SDL software renderer at the game's 960x640 frame: what one quad costs on
// each drawing path. Quads are 128x128 pixels from a 128x128 texture, 100 per iteration
// (per-quad cost = time / 100).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/DrawUtils.h"
#include "engine/RendererFactory.h"

using namespace engine;

namespace {

constexpr int kQuadsPerIteration = 100;

// The constructor also begins the one frame used by benchmarks whose loops call only endFrame, so
// the cost of beginning a frame stays out of their timings.
struct Bench {
    std::unique_ptr<Renderer> r = createHeadlessRenderer(960, 640);
    TextureId tex = 0;
    Bench() {
        std::vector<uint8_t> px(128 * 128 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            // i is a byte offset, so pixel 65 (i = 260) gets red 4, green 1, blue 200. Every
            // seventh pixel has alpha 128, so even an untinted quad holds pixels that need
            // blending.
            px[i] = uint8_t(i), px[i + 1] = uint8_t(i >> 8), px[i + 2] = 200,
            px[i + 3] = (i / 4) % 7 ? 255 : 128;
        }
        tex = r->createTexture(128, 128, px.data(), {true, false});
        r->beginFrame({0, 0, 0, 255});
    }
};

void drawQuads(benchmark::State& state, Color4B tint, float degrees, float scale, TextureId (*pick)(Bench&),
               bool scaledCopyCache = true) {
    Bench b;
    // Set before the first draw, so no scaled copy is kept from an earlier one.
    if (!scaledCopyCache) b.r->setScaledCopyCacheLimit(0);
    TextureId tex = pick(b);
    float rad = degrees * 3.14159265f / 180.0f;
    std::vector<Vertex> v(kQuadsPerIteration * 4);
    std::vector<int> idx;
    for (int q = 0; q < kQuadsPerIteration; ++q) {
        // Scatters the centres repeatably over x 100 to 799 and y 80 to 559: quad 20 lands at
        // (140, 180).
        float x = 100.0f + float((q * 37) % 700), y = 80.0f + float((q * 53) % 480);
        float c = std::cos(rad) * scale, s = std::sin(rad) * scale;
        AffineTransform t{c, -s, s, c, x, y};
        // Local (0, 0) becomes (-64, 64) and (128, 128) becomes (64, -64), so the rotation and
        // scale above turn and stretch the quad about (x, y).
        t = t.concat(AffineTransform{1, 0, 0, -1, -64, 64});  // centred, y flipped like nodes
        makeQuad(t, Rect(0, 0, 128, 128), 0, 0, 1, 1, tint, &v[q * 4]);
    }
    for (auto _ : state) {
        // The vertices are ready before the loop. Each quad has its own drawTriangles call, so the
        // call's overhead counts in the per-quad time, as does a hundredth of endFrame.
        for (int q = 0; q < kQuadsPerIteration; ++q)
            b.r->drawTriangles(tex, &v[q * 4], 4, kQuadIndices, 6, BlendMode::Alpha);
        b.r->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerIteration);
}

TextureId textured(Bench& b) {
    return b.tex;
}
// Returns id 0 instead of b.tex, so the quads take their colour from the vertices alone.
TextureId solid(Bench&) {
    return 0;
}

void BM_PlainQuad(benchmark::State& s) {
    drawQuads(s, {255, 255, 255, 255}, 0, 1, textured);
}
// Alpha stays at 255, so the difference from BM_PlainQuad is the colour tint alone.
void BM_TintedQuad(benchmark::State& s) {
    drawQuads(s, {255, 160, 160, 255}, 0, 1, textured);
}
void BM_FadedQuad(benchmark::State& s) {
    drawQuads(s, {255, 255, 255, 128}, 0, 1, textured);
}
// At 30 degrees a corner reaches 64 * (0.866 + 0.5), about 87 pixels from the centre, so the quad
// centred at y = 80 runs slightly off the frame.
void BM_RotatedQuad(benchmark::State& s) {
    drawQuads(s, {255, 255, 255, 255}, 30, 1, textured);
}
void BM_ScaledQuad(benchmark::State& s) {
    drawQuads(s, {255, 255, 255, 255}, 0, 1.25f, textured);
}
// Same 160x160 quads as BM_ScaledQuad; the gap between the two is what the scaled-copy cache
// saves.
void BM_ScaledQuadUncached(benchmark::State& s) {
    drawQuads(s, {255, 255, 255, 255}, 0, 1.25f, textured, false);
}
void BM_SolidRect(benchmark::State& s) {
    drawQuads(s, {40, 80, 200, 200}, 0, 1, solid);
}
// Differs from BM_SolidRect only in alpha, 255 against 200, which shows what blending adds to a
// fill.
void BM_OpaqueSolidRect(benchmark::State& s) {
    drawQuads(s, {40, 80, 200, 255}, 0, 1, solid);
}
void BM_SolidRotatedRect(benchmark::State& s) {
    drawQuads(s, {40, 80, 200, 200}, 30, 1, solid);
}

void BM_FullFrameBackground(benchmark::State& state) {
    Bench b;
    std::vector<uint8_t> px(960 * 640 * 4, 255);
    TextureId bg = b.r->createTexture(960, 640, px.data(), {true, false});
    Vertex v[4];
    // Maps y 0 to 640 and y 640 to 0, covering the frame exactly with no scaling.
    makeQuad(AffineTransform{1, 0, 0, -1, 0, 640}, Rect(0, 0, 960, 640), 0, 0, 1, 1, {255, 255, 255, 255}, v);
    for (auto _ : state) {
        b.r->drawTriangles(bg, v, 4, kQuadIndices, 6, BlendMode::Alpha);
        b.r->endFrame();
    }
}

// A full-frame picture stretched 1.2 times tall and running past the top and bottom, as a
// street backdrop on the small layout. Arg: the scaled-copy cache on (1) or off (0).
void BM_StretchedBackdrop(benchmark::State& state) {
    Bench b;
    if (state.range(0) == 0) b.r->setScaledCopyCacheLimit(0);
    std::vector<uint8_t> px(960 * 640 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 4 == 3 ? 255 : i * 7);
    TextureId bg = b.r->createTexture(960, 640, px.data(), {true, false});
    Vertex v[4];
    // 768 is 640 * 1.2; y runs from 704 down to -64, so 64 pixels are cut off at each end.
    makeQuad(AffineTransform{1, 0, 0, -1, 0, 704}, Rect(0, 0, 960, 768), 0, 0, 1, 1, {255, 255, 255, 255}, v);
    for (auto _ : state) {
        b.r->beginFrame({0, 0, 0, 255});
        b.r->drawTriangles(bg, v, 4, kQuadIndices, 6, BlendMode::Alpha);
        b.r->endFrame();
    }
}

void BM_ClearAndReadBack(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // Nothing is drawn, so the time is beginFrame and readPixels together.
        b.r->beginFrame({0, 0, 0, 255});
        benchmark::DoNotOptimize(b.r->readPixels());
    }
}

}  // namespace

BENCHMARK(BM_PlainQuad);
BENCHMARK(BM_TintedQuad);
BENCHMARK(BM_FadedQuad);
BENCHMARK(BM_RotatedQuad);
BENCHMARK(BM_ScaledQuad);
BENCHMARK(BM_ScaledQuadUncached);
BENCHMARK(BM_SolidRect);
BENCHMARK(BM_OpaqueSolidRect);
BENCHMARK(BM_SolidRotatedRect);
BENCHMARK(BM_FullFrameBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchedBackdrop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
