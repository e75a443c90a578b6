// How the SDL renderer stores and copies pictures: opaque ones copied without blending, mirrored
// ones from a cached mirror, RGB565 ones in 16 bits. Every shortcut must give the very pixels the
// long way gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawUtils.h"
#include "engine/Image.h"
#include "engine/Memory.h"
#include "engine/NullRenderer.h"
#include "engine/RendererFactory.h"
#include "engine/Texture.h"
#include "gfx_test_support.h"

using namespace engine;

namespace {

constexpr Color4B kClear{40, 80, 120, 255};

// Colour changing across the picture, so any shift, mirror or rounding shows; `alpha` either
// opaque everywhere or varying.
std::vector<uint8_t> picture(int w, int h, bool opaque) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t((x * 37 + 11) & 255);
            p[1] = uint8_t((y * 53 + 29) & 255);
            p[2] = uint8_t(((x + y) * 19 + x * y) & 255);
            p[3] = opaque ? 255 : uint8_t((x * 31 + y * 17) & 255);
        }
    return px;
}

using Copy = gfxtest::QuadCopy;

class TextureStorageTest : public gfxtest::FrameTest {
  protected:
    // A frame with something half-transparent under the copy, so blending would show.
    std::vector<uint8_t> frame(TextureId tex, TextureId under, const Copy& c) {
        r->beginFrame(kClear);
        draw(under, {0, 0, float(kW), float(kH)});
        draw(tex, c);
        return r->readPixels();
    }
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return 256;
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    }
};

// Copies as the street makes them: 1:1, at fractions of a pixel, stretched, past the edges, parts
// of a sheet, mirrored either way.
const struct {
    const char* name;
    Copy copy;
} kCopies[] = {
    {"1:1", {10, 6, 32, 24}},
    {"at a fraction of a pixel", {10.6f, 6.4f, 32, 24}},
    {"stretched 1.2 tall", {4, 2, 32, 28.8f}},
    {"past the right and bottom edges", {70, 44, 48, 36}},
    {"from left of the frame", {-7.6f, 3.4f, 32, 24}},
    {"a sheet frame", {5, 5, 16, 12, 0.25f, 0.25f, 0.75f, 0.75f}},
    {"mirrored", {10, 6, 32, 24, 1, 0, 0, 1}},
    {"mirrored at a fraction, past the left edge", {-5.3f, 9.7f, 32, 24, 1, 0, 0, 1}},
    {"mirrored and stretched", {12, 4, 40, 30, 1, 0, 0, 1}},
    {"mirrored sheet frame past the bottom", {30, 50, 16, 12, 0.75f, 0.25f, 0.25f, 0.75f}},
    {"upside down", {10, 6, 32, 24, 0, 1, 1, 0}},
    {"both ways", {20.5f, 10.5f, 32, 24, 1, 1, 0, 0}},
};

}  // namespace

TEST_F(TextureStorageTest, OpaquePicturesCopiedWithoutBlendingShowTheSamePixels) {
    auto px = picture(32, 24, true);
    auto half = picture(kW, kH, false);
    TextureId under = r->createTexture(kW, kH, half.data(), {true, false});
    for (bool linear : {true, false}) {
        TextureId tex = r->createTexture(32, 24, px.data(), {linear, false});
        for (const auto& c : kCopies) {
            for (BlendMode blend : {BlendMode::Alpha, BlendMode::PremultipliedAlpha}) {
                SCOPED_TRACE(std::string(c.name) + (linear ? ", linear" : ", nearest") +
                             (blend == BlendMode::Alpha ? "" : ", premultiplied"));
                Copy copy = c.copy;
                copy.blend = blend;
                r->setOpaqueCopiesUnblended(false);
                auto blended = frame(tex, under, copy);
                EXPECT_EQ(r->frameStats().unblendedCopies, 0);
                r->setOpaqueCopiesUnblended(true);
                for (int f = 0; f < 3; ++f) EXPECT_EQ(firstDifference(blended, frame(tex, under, copy)), "");
                EXPECT_EQ(r->frameStats().unblendedCopies, 1);
                EXPECT_EQ(r->frameStats().submissions, 2);
            }
        }
        r->destroyTexture(tex);
    }
}

TEST_F(TextureStorageTest, OnlyWhollyOpaquePicturesAndPlainCopiesSkipTheBlend) {
    auto opaque = picture(32, 24, true);
    auto oneSeeThrough = opaque;
    oneSeeThrough[(size_t(23) * 32 + 31) * 4 + 3] = 254;  // the last pixel
    auto half = picture(kW, kH, false);
    TextureId under = r->createTexture(kW, kH, half.data(), {true, false});
    TextureId tex = r->createTexture(32, 24, opaque.data(), {true, false});
    TextureId almost = r->createTexture(32, 24, oneSeeThrough.data(), {true, false});
    const Copy plain{10, 6, 32, 24};
    frame(almost, under, plain);
    EXPECT_EQ(r->frameStats().unblendedCopies, 0);
    // Tinted, faded, turned and additive copies blend, as they must.
    Copy tinted = plain, faded = plain, turned = plain, added = plain;
    tinted.color = {255, 160, 160, 255};
    faded.color = {255, 255, 255, 128};
    turned.turn = 30;
    added.blend = BlendMode::Additive;
    for (const Copy& c : {tinted, faded, turned, added}) {
        r->setOpaqueCopiesUnblended(false);
        auto blended = frame(tex, under, c);
        r->setOpaqueCopiesUnblended(true);
        EXPECT_EQ(firstDifference(blended, frame(tex, under, c)), "");
        EXPECT_EQ(r->frameStats().unblendedCopies, 0);
    }
    // New pixels with a hole in them are blended from then on, and the other way round.
    r->updateTexture(tex, oneSeeThrough.data());
    frame(tex, under, plain);
    EXPECT_EQ(r->frameStats().unblendedCopies, 0);
    r->updateTexture(almost, opaque.data());
    frame(almost, under, plain);
    EXPECT_EQ(r->frameStats().unblendedCopies, 1);
}

TEST_F(TextureStorageTest, CopiesFromTheOpaquePartOfASheetAreUnblendedAndShowTheSamePixels) {
    // A 48x40 sheet: the left 32 columns opaque but for one pixel low down, the right 16 see-through.
    constexpr int sw = 48, sh = 40;
    auto sheet = picture(sw, sh, true);
    auto seeThrough = picture(sw, sh, false);
    for (int y = 0; y < sh; ++y)
        for (int x = 32; x < sw; ++x)
            sheet[(size_t(y) * sw + x) * 4 + 3] = seeThrough[(size_t(y) * sw + x) * 4 + 3];
    sheet[(size_t(36) * sw + 20) * 4 + 3] = 254;
    auto half = picture(kW, kH, false);
    TextureId under = r->createTexture(kW, kH, half.data(), {true, false});
    const struct {
        const char* name;
        int x, y, w, h;  // the part of the sheet copied
        float dx, dy, dw, dh;
        bool mirrored;
        int unblended;
    } cases[] = {
        {"an opaque frame 1:1", 0, 0, 32, 32, 10, 6, 32, 32, false, 1},
        {"the same stretched", 0, 0, 32, 32, 3.5f, 2, 40, 38.4f, false, 1},
        {"the same mirrored past the edge", 0, 0, 32, 32, -6.3f, 40, 32, 32, true, 1},
        {"an opaque part at odd offsets", 3, 5, 23, 9, 20, 20, 23, 9, false, 1},
        {"up to the one see-through pixel", 0, 32, 20, 8, 20, 20, 20, 8, false, 1},
        {"right of it", 21, 33, 11, 7, 20, 20, 11, 7, false, 1},
        {"over it", 16, 32, 16, 8, 20, 20, 16, 8, false, 0},
        {"reaching into the see-through part", 24, 0, 16, 16, 20, 20, 16, 16, false, 0},
        {"the whole sheet", 0, 0, sw, sh, 8, 8, float(sw), float(sh), false, 0},
    };
    for (bool linear : {true, false}) {
        TextureId tex = r->createTexture(sw, sh, sheet.data(), {linear, false});
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (linear ? ", linear" : ", nearest"));
            float u0 = float(c.x) / sw, u1 = float(c.x + c.w) / sw;
            if (c.mirrored) std::swap(u0, u1);
            const Copy copy{c.dx, c.dy, c.dw, c.dh, u0, float(c.y) / sh, u1, float(c.y + c.h) / sh};
            r->setOpaqueCopiesUnblended(false);
            auto blended = frame(tex, under, copy);
            r->setOpaqueCopiesUnblended(true);
            for (int f = 0; f < 3; ++f) EXPECT_EQ(firstDifference(blended, frame(tex, under, copy)), "");
            EXPECT_EQ(r->frameStats().unblendedCopies, c.unblended);
        }
        // New pixels opaque everywhere but one pixel of the first frame: that frame blends again.
        auto spoilt = sheet;
        spoilt[(size_t(5) * sw + 5) * 4 + 3] = 200;
        r->updateTexture(tex, spoilt.data());
        frame(tex, under, {10, 6, 32, 32, 0, 0, 32.0f / sw, 32.0f / sh});
        EXPECT_EQ(r->frameStats().unblendedCopies, 0);
        r->destroyTexture(tex);
    }
}

TEST_F(TextureStorageTest, OpaqueCopyIntoATransparentTargetIsOpaqueAsWhenBlended) {
    auto px = picture(32, 24, true);
    TextureId tex = r->createTexture(32, 24, px.data(), {true, false});
    TextureId target = r->createRenderTarget(kW, kH);
    ASSERT_NE(target, 0u);
    auto render = [&](bool unblended) {
        r->setOpaqueCopiesUnblended(unblended);
        r->beginFrame(kClear);
        r->pushRenderTarget(target, {0, 0, 0, 0});
        draw(tex, {10.5f, 6, 32, 24});
        draw(tex, {50, 20, 40, 30, 1, 0, 0, 1});
        auto px = r->readPixels();
        r->popRenderTarget();
        return px;
    };
    auto blended = render(false);
    EXPECT_EQ(firstDifference(blended, render(true)), "");
    EXPECT_EQ(firstDifference(blended, render(true)), "");
}

TEST_F(TextureStorageTest, MirroredCopiesComeFromACachedMirrorWithTheSamePixels) {
    auto px = picture(32, 24, false);
    auto half = picture(kW, kH, false);
    TextureId under = r->createTexture(kW, kH, half.data(), {true, false});
    for (bool linear : {true, false}) {
        TextureId tex = r->createTexture(32, 24, px.data(), {linear, false});
        for (const auto& c : kCopies) {
            const bool mirrored = (c.copy.u0 > c.copy.u1) || (c.copy.v0 > c.copy.v1);
            const bool stretched = c.copy.w != 32 * std::fabs(c.copy.u1 - c.copy.u0) ||
                                   c.copy.h != 24 * std::fabs(c.copy.v1 - c.copy.v0);
            if (!mirrored) continue;
            SCOPED_TRACE(std::string(c.name) + (linear ? ", linear" : ", nearest"));
            r->setFlippedCopyCacheLimit(0);
            auto direct = frame(tex, under, c.copy);
            EXPECT_EQ(r->frameStats().cachedFlippedCopies, 0);
            r->setFlippedCopyCacheLimit(size_t(1) << 20);
            // Nearest stretching inside the frame keeps SDL's own path (see the scaled copies).
            const bool cached = linear || !stretched;
            for (int f = 0; f < 3; ++f) {
                EXPECT_EQ(firstDifference(direct, frame(tex, under, c.copy)), "") << "frame " << f;
                EXPECT_EQ(r->frameStats().cachedFlippedCopies, cached && f > 0 ? 1 : 0) << "frame " << f;
            }
            EXPECT_EQ(r->scaledCopyCacheStats().entries, 0u);
        }
        EXPECT_GT(r->flippedCopyCacheStats().entries, 0u);
        // Their mirrors go with the texture, and new pixels are never shown from an old mirror.
        const Copy mirrored = kCopies[6].copy;
        auto other = picture(32, 24, true);
        TextureId fresh = r->createTexture(32, 24, other.data(), {linear, false});
        r->setFlippedCopyCacheLimit(0);
        auto expected = frame(fresh, under, mirrored);
        r->setFlippedCopyCacheLimit(size_t(1) << 20);
        r->updateTexture(tex, other.data());
        EXPECT_EQ(firstDifference(expected, frame(tex, under, mirrored)), "");
        EXPECT_EQ(firstDifference(expected, frame(tex, under, mirrored)), "");
        r->destroyTexture(tex);
        r->destroyTexture(fresh);
        EXPECT_EQ(r->flippedCopyCacheStats().entries, 0u);
    }
}

// SDL widens 5 and 6 bits by truncating (v * 255 / 31) where the quantiser rounds, so a 16-bit
// texture shows some channels one level darker than the same pixels held in 32 bits: invisible,
// and the same everywhere. A copy SDL scales past the frame's edge on its own (the first draw,
// before the scaled copy is cached) interpolates in 16 bits and may differ by one step of the
// format (8 levels) for that frame.
TEST_F(TextureStorageTest, Rgb565PicturesAreSixteenBitAndWithinALevelOfThirtyTwo) {
    Image image;
    ASSERT_TRUE(image.assign(32, 24, picture(32, 24, true)));
    image.quantise(PixelFormat::RGB565);
    auto half = picture(kW, kH, false);
    TextureId under = r->createTexture(kW, kH, half.data(), {true, false});
    for (bool linear : {true, false}) {
        TextureId wide = r->createTexture(32, 24, image.data(), {linear, false});
        TextureId narrow = r->createRgb565Texture(32, 24, image.data(), {linear, false});
        ASSERT_NE(narrow, 0u);
        EXPECT_EQ(r->textureMemoryBytes(wide), 32u * 24u * 4u);
        EXPECT_EQ(r->textureMemoryBytes(narrow), 32u * 24u * 2u);
        std::vector<Copy> copies;
        for (const auto& c : kCopies) copies.push_back(c.copy);
        Copy tinted{10, 6, 32, 24}, turned{30, 10, 32, 24};
        tinted.color = {255, 160, 160, 200};
        turned.turn = 30;
        copies.push_back(tinted);
        copies.push_back(turned);
        for (const Copy& c : copies) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (linear ? " linear" : " nearest"));
            const bool scaledPastEdge = c.x + c.w > kW && c.w != 32;
            for (int f = 0; f < 3; ++f)
                EXPECT_LE(largestDifference(frame(wide, under, c), frame(narrow, under, c)),
                          scaledPastEdge && f == 0 ? 8 : 1)
                    << "frame " << f;
        }
        r->destroyTexture(wide);
        r->destroyTexture(narrow);
    }
}

TEST_F(TextureStorageTest, TexturesReportWhatTheRendererHolds) {
    Image image;
    ASSERT_TRUE(image.assign(64, 32, picture(64, 32, false)));
    const struct {
        PixelFormat format;
        size_t sdlBytes;   // the SDL renderer stores 4444 and A8 in 32 bits
        size_t nullBytes;  // what an ideal backend would
    } cases[] = {
        {PixelFormat::RGBA8888, 64 * 32 * 4, 64 * 32 * 4},
        {PixelFormat::RGB565, 64 * 32 * 2, 64 * 32 * 2},
        {PixelFormat::RGBA4444, 64 * 32 * 4, 64 * 32 * 4},
    };
    NullRenderer null;
    for (const auto& c : cases) {
        SCOPED_TRACE(pixelFormatName(c.format));
        auto onSdl = Texture::createWithImage(image, c.format, "", 1);
        auto onNull = Texture::createWithImage(image, c.format, "", 1);
        EXPECT_EQ(onSdl->getMemoryBytes(), size_t(64 * 32 * bitsPerPixel(c.format) / 8));  // not yet uploaded
        ASSERT_NE(onSdl->textureId(*r), 0u);
        EXPECT_EQ(onSdl->getMemoryBytes(), c.sdlBytes);
        ASSERT_NE(onNull->textureId(null), 0u);
        EXPECT_EQ(onNull->getMemoryBytes(), c.nullBytes);
    }
}

// A picture opaque only in parts keeps a one-bit-a-pixel mask beside its pixels (a 64-bit word
// for each started 64 pixels of a row); that is memory held too.
TEST_F(TextureStorageTest, MemoryHeldCountsTheOpaqueMask) {
    constexpr int w = 80, h = 40;
    auto opaque = picture(w, h, true);
    const auto seeThrough = picture(w, h, false);
    auto partly = opaque;
    for (int y = 0; y < h; ++y)
        for (int x = 64; x < w; ++x) partly[(size_t(y) * w + x) * 4 + 3] = 0;
    const size_t pixels = size_t(w) * h * 4, mask = size_t(2) * h * sizeof(uint64_t);
    const struct {
        const char* name;
        const std::vector<uint8_t>& px;
        size_t bytes;
    } cases[] = {
        {"opaque throughout", opaque, pixels},
        {"opaque in parts", partly, pixels + mask},
        {"see-through throughout", seeThrough, pixels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureId tex = r->createTexture(w, h, c.px.data(), {true, false});
        EXPECT_EQ(r->textureMemoryBytes(tex), c.bytes);
        r->updateTexture(tex, opaque.data());
        EXPECT_EQ(r->textureMemoryBytes(tex), pixels) << "new pixels, new mask";
        r->updateTexture(tex, partly.data());
        EXPECT_EQ(r->textureMemoryBytes(tex), pixels + mask);
        r->destroyTexture(tex);
    }
}

TEST_F(TextureStorageTest, UploadingABigPictureKeepsNoBufferOfItsSize) {
    // A 2048x2048 sheet needs 16 MB converted for SDL; none of it may outlive the upload.
    const int side = 2048;
    std::vector<uint8_t> px(size_t(side) * side * 4, 200);
    memory::releaseFreeMemory();
    const long before = memory::heapInUseKilobytes();
    if (before == 0) GTEST_SKIP() << "the allocator does not tell what is in use";
    TextureId tex = r->createTexture(side, side, px.data(), {true, false});
    ASSERT_NE(tex, 0u);
    r->updateTexture(tex, px.data());
    r->destroyTexture(tex);
    memory::releaseFreeMemory();
    EXPECT_LT(memory::heapInUseKilobytes() - before, 1024);
}

TEST_F(TextureStorageTest, OpaqueFullScreenPicturesAreStoredInSixteenBits) {
    auto& d = Director::getInstance();
    const Size before = d.getWinSizeInPixels();
    d.setFrameSizeInPixels({float(kW), float(kH)});
    auto texture = [](int w, int h, bool opaque) {
        Image image;
        image.assign(w, h, picture(w, h, opaque));
        return Texture::createWithImage(image, "", 1);
    };
    auto oneSeeThrough = [] {
        Image image;
        image.assign(kW, kH, picture(kW, kH, true));
        image.setPixel(kW - 1, kH - 1, 0x102030fe);
        return Texture::createWithImage(image, "", 1);
    };
    // The one picture opaque in parts also holds its opaque mask: a bit a pixel in 64-bit words.
    const size_t oneSeeThroughMask = size_t((kW + 63) / 64) * kH * sizeof(uint64_t);
    const struct {
        const char* name;
        RefPtr<Texture> texture;
        PixelFormat expected;
        size_t maskBytes;
    } cases[] = {
        {"opaque, the frame's size", texture(kW, kH, true), PixelFormat::RGB565, 0},
        {"opaque, a little smaller", texture(kW - 8, kH - 6, true), PixelFormat::RGB565, 0},
        {"opaque, larger", texture(kW * 2, kH * 2, true), PixelFormat::RGB565, 0},
        {"opaque, half the frame", texture(kW / 2, kH, true), PixelFormat::RGBA8888, 0},
        {"see-through", texture(kW, kH, false), PixelFormat::RGBA8888, 0},
        {"one see-through pixel", oneSeeThrough(), PixelFormat::RGBA8888, oneSeeThroughMask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.texture);
        EXPECT_EQ(c.texture->getPixelFormat(), c.expected);
        ASSERT_NE(c.texture->textureId(*r), 0u);
        EXPECT_EQ(c.texture->getMemoryBytes(), size_t(c.texture->getPixelsWide()) *
                                                       c.texture->getPixelsHigh() *
                                                       (c.expected == PixelFormat::RGB565 ? 2 : 4) +
                                                   c.maskBytes);
    }
    d.setFrameSizeInPixels(before);
}
