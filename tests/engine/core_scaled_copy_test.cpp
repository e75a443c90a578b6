// Scaled plain copies on the software renderer are drawn from a cached scaled picture: the same
// pixels as scaling on every draw, bounded memory, never a stale picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/DrawUtils.h"
#include "engine/RendererFactory.h"
#include "gfx_test_support.h"

using namespace engine;

namespace {

constexpr Color4B kClear{40, 80, 120, 255};

// A picture with colour and alpha changing across it, so any shift in the scaling shows.
std::vector<uint8_t> picture(int w, int h, int seed) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t((x * 37 + seed * 11) & 255);
            p[1] = uint8_t((y * 53 + seed * 29) & 255);
            p[2] = uint8_t(((x + y) * 19 + seed) & 255);
            p[3] = uint8_t((x * 7 + y * 13) % 4 == 0 ? 255 : (x * 31 + y * 17) & 255);
        }
    return px;
}

using Copy = gfxtest::QuadCopy;

class ScaledCopyTest : public gfxtest::FrameTest {
  protected:
    std::vector<uint8_t> frame(TextureId tex, const std::vector<Copy>& copies) {
        r->beginFrame(kClear);
        for (auto& c : copies) draw(tex, c);
        return r->readPixels();
    }
};

}  // namespace

TEST_F(ScaledCopyTest, CachedScaledCopiesDrawTheSamePixelsAsScalingEachTime) {
    struct Case {
        const char* name;
        Copy copy;
        bool pastEdge;  // nearest scaling is cached only there (see below)
    };
    const Case cases[] = {
        {"stretched 1.2 tall, inside", {10, 4, 32, 28.8f}, false},
        {"enlarged, running past the right and bottom edges", {70, 40, 48, 36}, true},
        {"enlarged from a fractional position left of the frame", {-7.6f, 3.4f, 40.5f, 30.7f}, true},
        {"shrunk", {20, 10, 19, 13}, false},
        {"a part of the picture (a sheet frame)", {5, 5, 40, 30, 0.25f, 0.125f, 0.75f, 0.625f}, false},
        {"a part running past the top edge", {5, -9, 40, 30, 0.25f, 0.125f, 0.75f, 0.625f}, true},
        {"additive", {12, 6, 44, 20, 0, 0, 1, 1, BlendMode::Additive}, false},
        {"premultiplied", {60, 6, 44, 20, 0, 0, 1, 1, BlendMode::PremultipliedAlpha}, true},
    };
    // SDL blends a nearest-scaled copy inside the target with other rounding than a 1:1 copy, so
    // those keep the direct path; linear ones, and any past the edge, come from the cache.
    for (bool linear : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (linear ? ", linear" : ", nearest"));
            auto px = picture(32, 24, 3);
            TextureId tex = r->createTexture(32, 24, px.data(), {linear, false});
            r->setScaledCopyCacheLimit(0);
            auto expected = frame(tex, {c.copy});
            EXPECT_EQ(r->frameStats().cachedScaledCopies, 0);
            r->setScaledCopyCacheLimit(size_t(1) << 20);
            const bool cached = linear || c.pastEdge;
            for (int f = 0; f < 3; ++f) {
                auto got = frame(tex, {c.copy});
                EXPECT_EQ(firstDifference(expected, got), "") << "frame " << f;
                // Met once, then scaled once and reused.
                EXPECT_EQ(r->frameStats().cachedScaledCopies, cached && f > 0 ? 1 : 0) << "frame " << f;
            }
            EXPECT_EQ(r->scaledCopyCacheStats().entries, cached ? 1u : 0u);
            r->destroyTexture(tex);
            EXPECT_EQ(r->scaledCopyCacheStats().entries, 0u);
        }
    }
}

TEST_F(ScaledCopyTest, UnscaledFlippedAndChangingCopiesAreNotCached) {
    auto px = picture(32, 24, 1);
    TextureId tex = r->createTexture(32, 24, px.data(), {true, false});
    // 1:1 copies and mirrored ones keep the direct path.
    for (int f = 0; f < 3; ++f) {
        frame(tex, {{4, 4, 32, 24}, {40, 4, 40, 30, 1, 0, 0, 1}});
        EXPECT_EQ(r->frameStats().cachedScaledCopies, 0);
        EXPECT_EQ(r->frameStats().fastQuads, 2);
    }
    // A zoom changing the size every frame never builds a copy.
    for (int f = 0; f < 40; ++f) frame(tex, {{2, 2, 20.0f + f, 15.0f + f * 0.75f}});
    EXPECT_EQ(r->scaledCopyCacheStats().entries, 0u);
}

TEST_F(ScaledCopyTest, CacheStaysWithinItsLimitAndKeepsTheRecentlyDrawn) {
    auto px = picture(16, 16, 2);
    TextureId tex = r->createTexture(16, 16, px.data(), {true, false});
    const size_t copyBytes = 32 * 32 * 4;
    r->setScaledCopyCacheLimit(3 * copyBytes + copyBytes / 2);  // room for three 32x32 copies
    // Five scaled sizes of about 32x32, each drawn on two frames, in turn.
    auto copyAt = [](int i) { return Copy{float(i * 2), 0, 32, float(30 + i)}; };
    for (int i = 0; i < 5; ++i)
        for (int f = 0; f < 2; ++f) frame(tex, {copyAt(i)});
    auto stats = r->scaledCopyCacheStats();
    EXPECT_LE(stats.bytes, stats.limit);
    EXPECT_EQ(stats.entries, 3u);
    // The three most recent are served, the oldest two were let go.
    for (int i : {4, 3, 2}) {
        frame(tex, {copyAt(i)});
        EXPECT_EQ(r->frameStats().cachedScaledCopies, 1) << i;
    }
    frame(tex, {copyAt(0)});
    EXPECT_EQ(r->frameStats().cachedScaledCopies, 0);

    // A copy bigger than the whole cache draws the direct way, with the same pixels.
    r->setScaledCopyCacheLimit(copyBytes);
    EXPECT_LE(r->scaledCopyCacheStats().bytes, copyBytes);
    Copy big{0, 0, 90, 60};
    r->setScaledCopyCacheLimit(0);
    auto expected = frame(tex, {big});
    r->setScaledCopyCacheLimit(copyBytes);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(firstDifference(expected, frame(tex, {big})), "");
        EXPECT_EQ(r->frameStats().cachedScaledCopies, 0);
    }
    EXPECT_EQ(r->scaledCopyCacheStats().entries, 0u);
}

TEST_F(ScaledCopyTest, ChangedOrReplacedPicturesAreNeverServedStale) {
    const Copy stretched{60, 30, 48, 40};  // past the edge, so both filters are cached
    auto before = picture(24, 20, 4), after = picture(24, 20, 9);
    auto reference = [&](const std::vector<uint8_t>& pixels, bool linear) {
        r->setScaledCopyCacheLimit(0);
        TextureId t = r->createTexture(24, 20, pixels.data(), {linear, false});
        auto px = frame(t, {stretched});
        r->destroyTexture(t);
        r->setScaledCopyCacheLimit(size_t(1) << 20);
        return px;
    };
    auto expectBefore = reference(before, true), expectAfter = reference(after, true);
    auto expectAfterNearest = reference(after, false);
    ASSERT_NE(firstDifference(expectBefore, expectAfter), "");

    TextureId tex = r->createTexture(24, 20, before.data(), {true, false});
    frame(tex, {stretched});
    EXPECT_EQ(firstDifference(expectBefore, frame(tex, {stretched})), "");
    ASSERT_EQ(r->frameStats().cachedScaledCopies, 1);

    // New pixels for the same texture.
    r->updateTexture(tex, after.data());
    EXPECT_EQ(firstDifference(expectAfter, frame(tex, {stretched})), "");
    EXPECT_EQ(firstDifference(expectAfter, frame(tex, {stretched})), "");

    // Another filter.
    r->setTextureParams(tex, {false, false});
    EXPECT_EQ(firstDifference(expectAfterNearest, frame(tex, {stretched})), "");
    EXPECT_EQ(firstDifference(expectAfterNearest, frame(tex, {stretched})), "");
    EXPECT_EQ(r->frameStats().cachedScaledCopies, 1);
    EXPECT_EQ(r->scaledCopyCacheStats().entries, 1u);  // the linear copy went

    // Destroyed: the copy goes with it, and a new texture of the same size shows its own picture.
    r->destroyTexture(tex);
    EXPECT_EQ(r->scaledCopyCacheStats().entries, 0u);
    TextureId again = r->createTexture(24, 20, before.data(), {true, false});
    EXPECT_EQ(firstDifference(expectBefore, frame(again, {stretched})), "");
    EXPECT_EQ(firstDifference(expectBefore, frame(again, {stretched})), "");
}

TEST_F(ScaledCopyTest, RenderTargetsDrawnScaledShowTheirLatestContent) {
    TextureId target = r->createRenderTarget(16, 16);
    ASSERT_NE(target, 0u);
    const Copy stretched{0, 0, 40, 48};
    auto centre = [](const std::vector<uint8_t>& px) {
        size_t i = (size_t(24) * kW + 20) * 4;
        return std::vector<uint8_t>(px.begin() + long(i), px.begin() + long(i) + 4);
    };
    for (Color4B fill : {Color4B{255, 0, 0, 255}, Color4B{0, 255, 0, 255}, Color4B{0, 0, 255, 255}}) {
        r->beginFrame(kClear);
        r->pushRenderTarget(target, fill);
        r->popRenderTarget();
        for (int f = 0; f < 2; ++f) {
            draw(target, stretched);
            EXPECT_EQ(centre(r->readPixels()), (std::vector<uint8_t>{fill.r, fill.g, fill.b, 255}));
        }
    }
}
