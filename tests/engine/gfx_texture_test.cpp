// Textures: lazy upload, pixel formats and their memory, content scale, the texture cache.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/TestNames.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;
using gfxtest::RecordingRenderer;

namespace {

// Pixels are packed as 0xRRGGBBAA. Red grows with x and green with y, so swapped or shifted pixels
// show up, while blue stays 0x7F and alpha 0xC0. In an 8 x 4 picture the last pixel has red
// 7*255/8 = 223 and green 3*255/4 = 191, which gives 0xDFBF7FC0.
Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         (uint32_t(x * 255 / w) << 24) | (uint32_t(y * 255 / h) << 16) | 0x7F00u | 0xC0u);
    return img;
}

class TextureTest : public GfxTest {};

// With no renderer set on the director there is nothing to upload to at creation, so the pixels
// wait in memory and the id stays 0, meaning not uploaded. The first textureId call uploads them.
TEST_F(TextureTest, WithoutRendererKeepsPixelsAndUploadsOnFirstUse) {
    RefPtr<Texture> t = Texture::createWithImage(gradient(8, 4), "grad");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->currentTextureId(), 0u);

    RecordingRenderer r;
    TextureId id = t->textureId(r);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(r.lastUpload, gradient(8, 4).pixels());
    EXPECT_FALSE(t->hasPixels()) << "pixels are dropped once the renderer has them";
    EXPECT_EQ(t->textureId(r), id) << "no second upload";
    EXPECT_EQ(r.created, 1);
}

TEST_F(TextureTest, WithDirectorRendererUploadsAtOnceAndDestroysOnRelease) {
    RecordingRenderer r;
    Director::getInstance().setRenderer(&r);
    {
        // The inner block releases the only reference while the renderer is still there to count
        // the destruction.
        RefPtr<Texture> t = Texture::createWithImage(gradient(4, 4));
        EXPECT_EQ(r.created, 1);
        EXPECT_NE(t->currentTextureId(), 0u);
    }
    EXPECT_EQ(r.destroyed, 1);
}

// After the first upload the pixels are gone from memory, so the second renderer can only be
// served by reading the file again. That is what a texture loaded from a path can do.
TEST_F(TextureTest, FileTexturesReloadAfterTheRendererChanges) {
    RecordingRenderer first, second;
    RefPtr<Texture> t = TextureCache::getInstance().addImage("gfx_sheet.png");
    ASSERT_TRUE(t);
    t->textureId(first);
    EXPECT_FALSE(t->hasPixels());
    // Drops the ids of the old renderer. Without this the texture would keep answering with an id
    // that means nothing to the second one.
    Texture::forgetUploadedTextures();  // the first renderer goes away
    EXPECT_NE(t->textureId(second), 0u);
    EXPECT_EQ(second.created, 1);
    EXPECT_EQ(second.lastUpload.size(), 64u * 64u * 4u);
    EXPECT_EQ(second.lastUpload[0], 255) << "top-left is red";
}

struct FormatMemory {
    PixelFormat format;
    size_t bytes;
};
void PrintTo(const FormatMemory& c, std::ostream* os) {
    *os << pixelFormatName(c.format);
}
class TextureFormat : public TextureTest, public ::testing::WithParamInterface<FormatMemory> {};

// The bytes are width times height times bytes per pixel: 16 x 8 is 128 pixels, so 512 bytes at 32
// bits and 256 at 16 bits. No renderer is set, so the pixels are still in memory to compare.
TEST_P(TextureFormat, DefaultFormatQuantisesAndAccountsMemory) {
    const auto [format, bytes] = GetParam();
    // The default is global and is applied when a texture is created, so it has to be set first.
    // The fixture's reset returns it to RGBA8888.
    Texture::setDefaultPixelFormat(format);
    RefPtr<Texture> t = Texture::createWithImage(gradient(16, 8));
    EXPECT_EQ(t->getPixelFormat(), format);
    EXPECT_EQ(t->getMemoryBytes(), bytes);
    Image expected = gradient(16, 8);
    expected.quantise(format);
    EXPECT_EQ(t->image().pixels(), expected.pixels());
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureFormat,
                         ::testing::Values(FormatMemory{PixelFormat::RGBA8888, 16 * 8 * 4},
                                           FormatMemory{PixelFormat::RGBA4444, 16 * 8 * 2},
                                           FormatMemory{PixelFormat::RGB565, 16 * 8 * 2}),
                         testnames::ByDescription());

TEST_F(TextureTest, NarrowPvrKeepsItsOwnFormatWhateverTheDefault) {
    gfxtest::ScratchDir dir("gfx_pvr_format");
    auto write = [&](const std::string& name, PixelFormat f) {
        std::vector<uint8_t> bytes = encodeCcz(encodePvr(gradient(8, 8), f, 3));
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the cache reads it.
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("a4444.pvr.ccz", PixelFormat::RGBA4444);
    write("a8888.pvr.ccz", PixelFormat::RGBA8888);
    Texture::setDefaultPixelFormat(PixelFormat::RGB565);
    // Full paths are used because the scratch directory is not on the search path.
    RefPtr<Texture> narrow = TextureCache::getInstance().addImage(dir.file("a4444.pvr.ccz"));
    RefPtr<Texture> wide = TextureCache::getInstance().addImage(dir.file("a8888.pvr.ccz"));
    ASSERT_TRUE(narrow && wide);
    EXPECT_EQ(narrow->getPixelFormat(), PixelFormat::RGBA4444);
    // A 32-bit sheet loaded while the photo backdrops ask for RGB565 is stored at half size.
    EXPECT_EQ(wide->getPixelFormat(), PixelFormat::RGB565);
    // 128 bytes, where the 32-bit original would take 256.
    EXPECT_EQ(wide->getMemoryBytes(), 8u * 8u * 2u);
    // The source alpha is 0xC0, but RGB565 has no alpha bits, so the pixel reads back as opaque.
    EXPECT_EQ(wide->image().pixelAt(3, 3) & 0xFF, 0xFFu);
}

// Creation divides the colours by alpha: 0x40 is 64, and 64*255/128 = 127.5 rounds to 0x80, while
// 0x20 is 32 and 63.75 rounds to 0x40. The alpha of 0x80 stays. The texture still remembers that
// its source was premultiplied.
TEST_F(TextureTest, PremultipliedSourcesAreUploadedStraight) {
    Image img(1, 1);
    img.setPixel(0, 0, 0x40200080);  // premultiplied 50% of (0x80, 0x40, 0x00)
    img.setPremultipliedAlpha(true);
    RefPtr<Texture> t = Texture::createWithImage(img);
    EXPECT_TRUE(t->sourceHadPremultipliedAlpha());
    EXPECT_EQ(t->image().pixelAt(0, 0), 0x80400080u);
}

// Scale 2 turns 64 pixels into 32 points; the size in pixels does not depend on it.
TEST_F(TextureTest, ContentSizeIsPixelsOverTheContentScale) {
    Director::getInstance().setContentScaleFactor(2);
    RefPtr<Texture> t = TextureCache::getInstance().addImage("gfx_sheet.png");
    EXPECT_EQ(t->getContentSizeInPixels(), Size(64, 64));
    EXPECT_EQ(t->getContentSize(), Size(32, 32));
}

// Covers both routes to the renderer. Settings made before the upload arrive with createTexture,
// and a change afterwards goes through setTextureParams. Switching the filter must leave repeat as
// it was.
TEST_F(TextureTest, FilteringAndRepeatReachTheRenderer) {
    RecordingRenderer r;
    RefPtr<Texture> t = Texture::createWithImage(gradient(4, 4));
    t->setRepeat(true);
    t->setAliasTexParameters();
    t->textureId(r);
    EXPECT_TRUE(r.lastParams.repeat);
    EXPECT_FALSE(r.lastParams.linear);
    t->setAntiAliasTexParameters();
    EXPECT_TRUE(r.lastParams.linear);
    EXPECT_TRUE(r.lastParams.repeat);
}

class TextureCacheTest : public GfxTest {};

// The short name and the full path resolve to one file and so to one entry. A second entry would
// also double the memory total of 64*64*4 = 16384 bytes.
TEST_F(TextureCacheTest, SameFileGivesTheSameTextureByAnyName) {
    auto& cache = TextureCache::getInstance();
    RefPtr<Texture> a = cache.addImage("gfx_sheet.png");
    RefPtr<Texture> b = cache.addImage(gfxtest::fixtures() + "/gfx_sheet.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey("gfx_sheet.png"), a.get());
    EXPECT_EQ(cache.totalMemoryBytes(), 64u * 64u * 4u);
    std::string dump = cache.dumpCachedTextureInfo();
    EXPECT_NE(dump.find("gfx_sheet.png\" 64x64 px"), std::string::npos) << dump;
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneHolds) {
    auto& cache = TextureCache::getInstance();
    RefPtr<Texture> held = cache.addImage("gfx_sheet.png");
    // The returned reference is dropped at once, so only the cache holds this texture and the
    // purge may take it.
    cache.addImage("sub/nested.png");
    EXPECT_EQ(cache.count(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey("gfx_sheet.png"), held.get());
    // Must come before the purge, which would otherwise keep the texture as still in use.
    held = nullptr;
    Director::getInstance().purgeCachedData();  // the director's purge reaches the cache
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, RemoveByKeyOrTexture) {
    auto& cache = TextureCache::getInstance();
    RefPtr<Texture> a = cache.addImage("gfx_sheet.png");
    cache.removeTextureForKey("gfx_sheet.png");
    EXPECT_EQ(cache.count(), 0u);
    // The reference in a keeps the old texture alive, so a fresh one cannot land at the same
    // address and make the comparison meaningless.
    EXPECT_NE(cache.addImage("gfx_sheet.png"), a) << "a removed texture is loaded afresh";
    cache.removeTexture(cache.textureForKey("gfx_sheet.png"));
    EXPECT_EQ(cache.count(), 0u);
}

// A failed load must leave no entry behind, whether the file is absent or cannot be decoded.
TEST_F(TextureCacheTest, MissingAndBrokenFilesAreLoggedAndAnswerNull) {
    LogCapture log;
    EXPECT_FALSE(TextureCache::getInstance().addImage("no_such_picture.png"));
    EXPECT_TRUE(log.contains(std::string(kMissingResourcePrefix) + " no_such_picture.png"));
    EXPECT_FALSE(TextureCache::getInstance().addImage("broken.png"));
    EXPECT_TRUE(log.contains("broken.png"));
    EXPECT_EQ(TextureCache::getInstance().count(), 0u);
}

}  // namespace
