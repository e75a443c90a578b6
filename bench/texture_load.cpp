// Loading a 2048x2048 sprite sheet: PNG against the zlib-wrapped PVR in RGBA8888 and RGBA4444,
// decoded from memory and loaded through the texture cache from disk; and what a texture
// accounts for in RGBA8888 against RGB565 (the photo backdrops' format).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

// Should stay a multiple of the 128-pixel cell: 2048 / 128 gives a grid of 16 by 16 discs.
constexpr int kSize = 2048;

// Something like a packed sheet: soft pastel discs with outlines on a transparent background,
// so the compressors see the runs and gradients real art has.
Image makeSheet() {
    // Pixels outside the discs are never written, so the transparent background is whatever a new
    // Image holds.
    Image img(kSize, kSize);
    const int cell = 128;
    for (int cy = 0; cy < kSize / cell; ++cy) {
        for (int cx = 0; cx < kSize / cell; ++cx) {
            // The remainders keep each channel within a byte: red 160..249, green 150..249, blue
            // 170..249. Neighbouring cells get different colours, so the sheet is not one repeated
            // tile.
            const uint8_t r = uint8_t(160 + (cx * 37) % 90), g = uint8_t(150 + (cy * 53) % 100),
                          b = uint8_t(170 + ((cx + cy) * 29) % 80);
            const float ox = cx * cell + cell / 2.0f, oy = cy * cell + cell / 2.0f;
            // The radius runs from 40 to 59. With the one-pixel soft edge that is at most 60,
            // inside the 64-pixel half cell, so no disc is cut off at its cell's border.
            const float radius = 40.0f + float((cx * 7 + cy * 3) % 20);
            for (int y = cy * cell; y < (cy + 1) * cell; ++y) {
                for (int x = cx * cell; x < (cx + 1) * cell; ++x) {
                    // Measured from the pixel's centre, hence the half.
                    float d = std::hypot(x + 0.5f - ox, y + 0.5f - oy);
                    if (d > radius + 1) continue;
                    // Falls from 1.0 at the disc's lowest y to 0.65 at its highest, which gives
                    // the compressors a gradient instead of flat colour.
                    float shade = 1.0f - 0.35f * (y - (oy - radius)) / (2 * radius);
                    bool outline = d > radius - 3;
                    // Full alpha up to the radius, then a linear fade over one pixel: with radius
                    // 40, a distance of 40.25 gives 0.75 * 255, stored as 191.
                    uint8_t a = uint8_t(std::clamp(radius + 1 - d, 0.0f, 1.0f) * 255);
                    uint32_t px = outline ? 0x6A4A5Au
                                          : (uint32_t(uint8_t(r * shade)) << 16 |
                                             uint32_t(uint8_t(g * shade)) << 8 | uint8_t(b * shade));
                    // The colour is built as RRGGBB and moved up a byte to make room for alpha, so
                    // an opaque outline pixel is 0x6A4A5AFF.
                    img.setPixel(x, y, (px << 8) | a);
                }
            }
        }
    }
    return img;
}

// One sheet in three encodings, kept in memory for the decode benchmarks and written to disk with
// the same bytes for the cache benchmarks, so both groups measure the same data.
struct Files {
    std::vector<uint8_t> png, ccz8888, ccz4444;
    std::string dir;
    Files() {
        setLogToStderr(false);
        Image sheet = makeSheet();
        png = encodePng(sheet);
        ccz8888 = encodeCcz(encodePvr(sheet, PixelFormat::RGBA8888));
        ccz4444 = encodeCcz(encodePvr(sheet, PixelFormat::RGBA4444));
        dir = std::string(TRENDORA_BUILD_DIR) + "/bench-textures";
        std::filesystem::create_directories(dir);
        write("sheet.png", png);
        write("sheet8888.pvr.ccz", ccz8888);
        write("sheet4444.pvr.ccz", ccz4444);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a benchmark opens it.
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};
// Built on the first call and shared afterwards. The callers reach it before their timing loops
// start, so drawing and encoding the sheet is not counted.
const Files& files() {
    static Files f;
    return f;
}

// The same name without an extension is passed for every encoding, so the decoder can tell the
// format only from the bytes.
void decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        Image img = decodeImage(bytes.data(), bytes.size(), "sheet");
        benchmark::DoNotOptimize(img.data());
        if (img.empty()) state.SkipWithError("decode failed");
    }
    state.counters["file_KB"] = double(bytes.size()) / 1024.0;
}

void BM_DecodePng(benchmark::State& s) {
    decode(s, files().png);
}
void BM_DecodePvrCcz8888(benchmark::State& s) {
    decode(s, files().ccz8888);
}
void BM_DecodePvrCcz4444(benchmark::State& s) {
    decode(s, files().ccz4444);
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePvrCcz8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePvrCcz4444)->Unit(benchmark::kMillisecond);

// Read from disk, decode, quantise and upload (to the null renderer), as addImage does.
void cacheLoad(benchmark::State& state, const char* name, PixelFormat format) {
    const std::string path = files().dir + "/" + name;
    // Declared outside the loop because the Director keeps a plain pointer to it; that pointer is
    // cleared at the end, before this local is destroyed.
    NullRenderer renderer(kSize, kSize);
    Director::getInstance().setRenderer(&renderer);
    // The default format is global state, so it is put back to RGBA8888 after the loop; otherwise
    // the next benchmark would inherit this one's.
    Texture::setDefaultPixelFormat(format);
    size_t memory = 0;
    for (auto _ : state) {
        RefPtr<Texture> t = TextureCache::getInstance().addImage(path);
        if (!t) {
            state.SkipWithError("load failed");
            // Leaves the loop rather than the function, so the format and renderer are still reset
            // below.
            break;
        }
        memory = t->getMemoryBytes();
        // Without this, later iterations would find the texture in the cache and time a lookup
        // instead of a load. The local reference keeps the texture alive until the iteration ends.
        TextureCache::getInstance().removeAllTextures();
    }
    Texture::setDefaultPixelFormat(PixelFormat::RGBA8888);
    Director::getInstance().setRenderer(nullptr);
    state.counters["texture_MB"] = double(memory) / (1024.0 * 1024.0);
}

void BM_CacheLoadPng(benchmark::State& s) {
    cacheLoad(s, "sheet.png", PixelFormat::RGBA8888);
}
// Same file as the run above with a 16-bit default: 2048 * 2048 pixels take 16 MB at four bytes
// each and 8 MB at two.
void BM_CacheLoadPngAsRgb565(benchmark::State& s) {
    cacheLoad(s, "sheet.png", PixelFormat::RGB565);
}
void BM_CacheLoadPvrCcz8888(benchmark::State& s) {
    cacheLoad(s, "sheet8888.pvr.ccz", PixelFormat::RGBA8888);
}
void BM_CacheLoadPvrCcz8888AsRgb565(benchmark::State& s) {
    cacheLoad(s, "sheet8888.pvr.ccz", PixelFormat::RGB565);
}
// The 16-bit pixels are already in the file, so the default format stays at RGBA8888 and asks for
// no reduction.
void BM_CacheLoadPvrCcz4444(benchmark::State& s) {
    cacheLoad(s, "sheet4444.pvr.ccz", PixelFormat::RGBA8888);
}
BENCHMARK(BM_CacheLoadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoadPngAsRgb565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoadPvrCcz8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoadPvrCcz8888AsRgb565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoadPvrCcz4444)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
