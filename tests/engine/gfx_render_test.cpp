// Pixels through the headless software renderer: render-to-texture read-back (rows from the
// top), a render texture shown by a sprite, rotated sheet frames, repeat tiling, PNG output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/RendererFactory.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;

namespace {

class RenderTest : public GfxTest {
  protected:
    // The Director gets a raw pointer while the fixture keeps ownership. RenderTexture::create is
    // refused without a renderer, so this must be in place before a test draws.
    void SetUp() override {
        GfxTest::SetUp();
        renderer = createHeadlessRenderer(64, 64);
        ASSERT_TRUE(renderer);
        Director::getInstance().setFrameSizeInPixels(Size(64, 64));
        Director::getInstance().setRenderer(renderer.get());
    }
    void TearDown() override {
        GfxTest::TearDown();  // drops textures while the renderer is alive
        renderer.reset();
        // Upload records refer to the renderer just destroyed, so they are dropped last, before
        // another test creates its own.
        Texture::forgetUploadedTextures();
    }
    // Draws `node` alone into a 64x64 render texture and answers the pixels.
    Image capture(Node* node) {
        RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
        // ASSERT macros return void and cannot be used in a function that answers an Image. A
        // failed creation is therefore reported here and an empty picture is returned.
        EXPECT_TRUE(rt);
        if (!rt) return Image();
        // Clearing to transparent makes untouched pixels read back as exactly 0, which the tests
        // use to tell drawn from undrawn.
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(node);
        rt->end();
        return rt->newImage();
    }
    std::unique_ptr<Renderer> renderer;
};

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 3) {
    // The four bytes are compared one at a time, because a difference taken over the whole number
    // would weigh the red byte far above alpha. With tolerance 3, 0xFC0000FF passes for 0xFF0000FF
    // and 0xFB0000FF fails.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%08x, expected 0x%08x", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RenderTest, ReadBackRowsStartAtTheTop) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");  // red, green / blue, half-white
    // With its default centre anchor the 64x64 picture now covers the whole target, so sample
    // points near the corners fall in the four coloured quarters.
    s->setPosition(32, 32);
    Image img = capture(s.get());
    ASSERT_EQ(img.width(), 64);
    EXPECT_TRUE(near(img.pixelAt(5, 5), 0xFF0000FF)) << "top-left";
    EXPECT_TRUE(near(img.pixelAt(58, 5), 0x00FF00FF)) << "top-right";
    EXPECT_TRUE(near(img.pixelAt(5, 58), 0x0000FFFF)) << "bottom-left";
    // The colour must come back undarkened by its opacity: white at half is FFFFFF80, not
    // 80808080.
    EXPECT_TRUE(near(img.pixelAt(58, 58), 0xFFFFFF80)) << "half-transparent white stays white at half";
}

TEST_F(RenderTest, NodeLandsWhereItIsOnScreen) {
    RefPtr<Node> parent = make<Node>();
    parent->setPosition(10, 20);
    RefPtr<Sprite> s = Sprite::create("sub/nested.png");  // 8x4, one colour
    // A zero anchor puts the sprite's bottom-left corner on the parent's origin, so the expected
    // edges are whole pixels.
    s->setAnchorPoint(Vec2());
    parent->addChild(s);
    // The child is captured without its parent, yet the parent's position must still count;
    // otherwise the picture would land at (0, 0).
    Image img = capture(s.get());
    // Points (10, 20)..(18, 24), y up, in a 64-pixel-high texture: rows 40..43.
    EXPECT_TRUE(near(img.pixelAt(10, 43), 0x123456FF));
    // This is the last covered column and the top row, opposite the corner checked above.
    EXPECT_TRUE(near(img.pixelAt(17, 40), 0x123456FF));
    // Column 9 and rows 44 and 39 are the first ones outside the picture, so a shift by one pixel
    // in these directions is caught. Equality is exact because nothing may be drawn there.
    EXPECT_EQ(img.pixelAt(9, 43), 0u);
    EXPECT_EQ(img.pixelAt(10, 44), 0u);
    EXPECT_EQ(img.pixelAt(10, 39), 0u);
}

TEST_F(RenderTest, RenderTextureShownBySpriteIsUpright) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    s->setPosition(32, 32);
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    // Here the clear values are fractions, so 1 means opaque; the Color4B form used further down
    // takes 0 to 255.
    rt->beginWithClear(0, 0, 0, 1);
    rt->visitNode(s.get());
    rt->end();
    // Draw the render texture's own sprite into a second one: same picture, same way up.
    RefPtr<Sprite> shown = Sprite::createWithTexture(RefPtr<Texture>(rt->getTexture()));
    shown->setPosition(32, 32);
    Image img = capture(shown.get());
    // Red above blue proves that showing a render texture does not turn it upside down. A vertical
    // flip would swap these two samples.
    EXPECT_TRUE(near(img.pixelAt(5, 5), 0xFF0000FF));
    EXPECT_TRUE(near(img.pixelAt(5, 58), 0x0000FFFF));
}

TEST_F(RenderTest, HalfTransparentContentSurvivesARoundTrip) {
    // Captured, shown by the render texture's own sprite over black: the same as drawing the
    // picture over black directly.
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    s->setPosition(32, 32);
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s.get());
    rt->end();
    RefPtr<RenderTexture> out = RenderTexture::create(64, 64);
    // The target is opaque black this time, so opacity lost or applied twice on the way shows as a
    // darker or lighter grey.
    out->beginWithClear(0, 0, 0, 1);
    out->visitNode(rt->getSprite(), AffineTransform::identity());  // render-texture space = points
    out->end();
    RefPtr<RenderTexture> direct = RenderTexture::create(64, 64);
    direct->beginWithClear(0, 0, 0, 1);
    direct->visitNode(s.get());
    direct->end();
    // The sample lies in the half-white quarter. Over black it should be a grey near 0x80 by both
    // routes; multiplying by opacity a second time would bring it down to about 0x40.
    EXPECT_TRUE(near(out->image().pixelAt(58, 58), direct->image().pixelAt(58, 58)))
        << "over black: " << std::hex << direct->image().pixelAt(58, 58);
    // A half-transparent clear colour reads back as itself.
    rt->beginWithClear(Color4B{200, 100, 50, 128});
    // Nothing is drawn between begin and end, so the read-back is the clear colour alone: 200,
    // 100, 50, 128 is C8 64 32 80.
    rt->end();
    EXPECT_TRUE(near(rt->image().pixelAt(1, 1), 0xC8643280));
}

TEST_F(RenderTest, BeginKeepsWhatWasDrawnBefore) {
    RefPtr<Sprite> red = Sprite::create("gfx_sheet.png", Rect(0, 0, 8, 8));
    // Node positions count up from the bottom while image rows count down from the top. Centred at
    // (4, 60), the 8x8 red piece fills rows 0 to 7, and the blue one at (60, 4) fills rows 56 to
    // 63.
    red->setPosition(4, 60);
    RefPtr<Sprite> blue = Sprite::create("gfx_sheet.png", Rect(0, 40, 8, 8));
    blue->setPosition(60, 4);
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(red.get());
    rt->end();
    // Plain begin() does not clear, so the blue piece is added to the red one already there.
    rt->begin();
    rt->visitNode(blue.get());
    rt->end();
    EXPECT_TRUE(near(rt->image().pixelAt(4, 4), 0xFF0000FF)) << "first pass kept";
    EXPECT_TRUE(near(rt->image().pixelAt(60, 60), 0x0000FFFF)) << "second pass added";
    rt->beginWithClear(Color4B{0, 0, 0, 0});
    rt->end();
    EXPECT_EQ(rt->image().pixelAt(4, 4), 0u) << "a clearing begin starts afresh";
}

// An upright 8x16 picture with a different colour in every pixel, stored turned clockwise.
uint32_t upright(int x, int y) {
    // Red runs from 20 to 230 and green from 10 to 235, so both fit their byte. Neighbours differ
    // by 30 or 15, far beyond the tolerance of near(), so a picture shifted by one texel cannot
    // pass.
    return (uint32_t(20 + x * 30) << 24) | (uint32_t(10 + y * 15) << 16) | 0x80FFu;
}

TEST_F(RenderTest, RotatedFrameDrawsUpright) {
    Image atlas(32, 32);
    const int w = 8, h = 16, ax0 = 3, ay0 = 5;  // stored area: h wide, w high
    // The clockwise turn sends upright column x to stored row x, and upright row y to a column
    // counted from the right. Upright (0, 0) lands at (18, 5), the top-right corner of the 16x8
    // stored area.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) atlas.setPixel(ax0 + (h - 1 - y), ay0 + x, upright(x, y));
    gfxtest::ScratchDir dir("gfx_rotated");
    ASSERT_TRUE(savePng(atlas, dir.file("atlas.png")));
    RefPtr<Texture> t = TextureCache::getInstance().addImage(dir.file("atlas.png"));
    ASSERT_FALSE(t->hasPixels()) << "uploaded at once; the upright copy reloads the file";
    // Without nearest sampling, neighbouring texels could blend and no longer match their exact
    // colours.
    t->setAliasTexParameters();
    // The rectangle gives the upright size, 8x16, although the area occupied in the atlas is 16
    // wide and 8 high.
    RefPtr<SpriteFrame> f = SpriteFrame::create(t, Rect(ax0, ay0, w, h), true);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(f);
    s->setAnchorPoint(Vec2());
    s->setScale(2);  // 16x32 pixels on screen
    Image img = capture(s.get());
    int wrong = 0;
    // At scale 2 the sprite is 32 pixels high and stands on the bottom edge, so it fills rows 32
    // to 63. Each texel covers 2x2 pixels, of which the lower right one is sampled. Mismatches are
    // counted, so a misplaced picture gives one failure instead of 128.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!near(img.pixelAt(x * 2 + 1, 32 + y * 2 + 1), upright(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0) << "texels out of place";
}

TEST_F(RenderTest, RepeatTextureTilesAcrossTheRect) {
    Image stripes(4, 4);
    // One red column in four marks where each copy starts, so a wrong period or a shifted copy is
    // visible in a single row.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) stripes.setPixel(x, y, x == 0 ? 0xFF0000FF : 0xFFFFFFFF);
    RefPtr<Texture> t = Texture::createWithImage(stripes, "stripes", 1);
    t->setAliasTexParameters();
    t->setRepeat(true);
    RefPtr<Sprite> s = Sprite::createWithTexture(t);
    // The rectangle is ten times as wide as the 4-pixel picture, which asks for ten copies side by
    // side.
    s->setTextureRect(Rect(0, 0, 40, 4));
    s->setAnchorPoint(Vec2());
    Image img = capture(s.get());
    // The strip is 4 pixels high at the bottom of the target, rows 60 to 63, so row 62 cuts
    // through it.
    for (int x = 0; x < 40; ++x) {
        EXPECT_TRUE(near(img.pixelAt(x, 62), x % 4 == 0 ? 0xFF0000FF : 0xFFFFFFFF)) << "column " << x;
    }
}

// A 6x3 picture with a different colour and opacity in every pixel.
uint32_t tilePixel(int x, int y) {
    // Red rises by 37 per column and green falls by 60 per row, so a mirrored or shifted copy does
    // not look like the right one.
    return (uint32_t(30 + x * 37) << 24) | (uint32_t(200 - y * 60) << 16) | (uint32_t(x * 11 + y * 70) << 8) |
           uint32_t(90 + 30 * x + 10 * y);
}

// A loose texture can be tiled by repeat wrapping, but a frame inside a sheet has to repeat
// without reaching its neighbours. The test draws both the same way and asks for identical pixels.
// Any green from the surrounding atlas would show up as a difference.
TEST_F(RenderTest, RepeatedSheetFrameMatchesTheRepeatedPicture) {
    const int tw = 6, th = 3, fx = 9, fy = 13;
    Image tile(tw, th), atlas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) atlas.setPixel(x, y, 0x00FF00FF);  // loud neighbours
    // The frame's edges extruded one pixel into the gap, as the generator packs copies.
    for (int y = -1; y <= th; ++y)
        for (int x = -1; x <= tw; ++x)
            atlas.setPixel(fx + x, fy + y, tilePixel(std::clamp(x, 0, tw - 1), std::clamp(y, 0, th - 1)));
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) tile.setPixel(x, y, tilePixel(x, y));
    struct Case {
        const char* what;
        bool linear;
        float scale;
        bool flipX;
        Vec2 at;
    };
    // The mirrored case checks where the cut copy ends up after a flip. The filtered one blends
    // across copy edges, where the extruded border stands in for the wrapped pixel.
    for (const Case& c : {Case{"plain", false, 1, false, {3, 5}}, Case{"mirrored", false, 1, true, {3, 5}},
                          Case{"scaled and filtered", true, 1.5f, false, {2, 4}}}) {
        SCOPED_TRACE(c.what);
        // Filter and repeat are settings of the texture, so both are built anew for each case and
        // carry nothing over.
        RefPtr<Texture> loose = Texture::createWithImage(tile, "tile", 1);
        RefPtr<Texture> sheet = Texture::createWithImage(atlas, "atlas", 1);
        for (Texture* t : {loose.get(), sheet.get()}) {
            if (c.linear)
                t->setAntiAliasTexParameters();
            else
                t->setAliasTexParameters();
        }
        loose->setRepeat(true);
        RefPtr<Sprite> old = Sprite::createWithTexture(loose);
        // 27x7 is not a multiple of the 6x3 tile: it makes four and a half copies across and two
        // and a third down, so cut copies are tested too.
        old->setTextureRect(Rect(0, 0, 27, 7));
        RefPtr<Sprite> framed =
            Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(fx, fy, tw, th)));
        ASSERT_TRUE(framed->setRepeatedSize(Size(27, 7)));
        EXPECT_EQ(framed->getContentSize(), Size(27, 7));
        // Placement is set in one loop for both sprites, which leaves the way they repeat as the
        // sole difference.
        for (Sprite* s : {old.get(), framed.get()}) {
            s->setAnchorPoint(Vec2());
            s->setPosition(c.at);
            s->setScale(c.scale);
            s->setFlipX(c.flipX);
        }
        Image a = capture(old.get()), b = capture(framed.get());
        int differing = 0, drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                differing += a.pixelAt(x, y) != b.pixelAt(x, y);
                drawn += a.pixelAt(x, y) != 0;
            }
        EXPECT_EQ(differing, 0);
        // Two empty images would also be equal. The area is 27 * 7 = 189, so at least that many
        // pixels must have been drawn.
        EXPECT_GT(drawn, 27 * 7 - 1);
    }
}

TEST_F(RenderTest, FramesThatCannotTileAreNotRepeated) {
    Image atlas(32, 32);
    RefPtr<Texture> t = Texture::createWithImage(atlas, "atlas", 1);
    struct Case {
        const char* what;
        RefPtr<SpriteFrame> frame;
    };
    // Both frames are 8x4. One is stored turned, and the other is the trimmed remainder of a 10x4
    // picture with its offset.
    for (const Case& c :
         {Case{"rotated", SpriteFrame::create(t, Rect(0, 0, 8, 4), true)},
          Case{"trimmed", SpriteFrame::create(t, Rect(0, 0, 8, 4), false, Vec2(1, 0), Size(10, 4))}}) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(c.frame);
        // A refusal must leave the sprite as it was, so the size is kept for comparison with the
        // one after the call.
        const Size before = s->getContentSize();
        EXPECT_FALSE(s->setRepeatedSize(Size(40, 4)));
        EXPECT_TRUE(log.contains("cannot repeat")) << c.what;
        EXPECT_FALSE(s->isRepeated());
        EXPECT_EQ(s->getContentSize(), before);
    }
    // An upright, untrimmed frame is accepted, which shows that the refusals above are due to the
    // kind of frame and not to the texture or size.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(SpriteFrame::create(t, Rect(4, 4, 8, 4)));
    ASSERT_TRUE(s->setRepeatedSize(Size(40, 4)));
    s->setSpriteFrame(SpriteFrame::create(t, Rect(0, 0, 8, 4)));
    EXPECT_FALSE(s->isRepeated()) << "a new frame ends the repeat";
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
}

TEST_F(RenderTest, Rgb565TextureLooksLikeSixteenBits) {
    Image img(16, 16);
    // The 3 and 5 added to red and green are finer than the 5 and 6 bits kept for them, so
    // rounding to 16 bits really changes the picture.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, (uint32_t(x * 16 + 3) << 24) | (uint32_t(y * 16 + 5) << 16) | 0x07FF);
    // The default format has to be set before the texture is created on the next line.
    Texture::setDefaultPixelFormat(PixelFormat::RGB565);
    RefPtr<Sprite> s = Sprite::createWithTexture(Texture::createWithImage(img, "photo", 1));
    s->setAnchorPoint(Vec2());
    Image out = capture(s.get());
    Image expected = img;
    expected.quantise(PixelFormat::RGB565);
    // The 16-pixel sprite stands on the bottom edge and fills rows 48 to 63, so target row 48 + 7
    // is picture row 7.
    EXPECT_TRUE(near(out.pixelAt(5, 48 + 7), expected.pixelAt(5, 7), 1));
    EXPECT_EQ(out.pixelAt(5, 55) & 0xFF, 0xFFu) << "no alpha in RGB565";
}

TEST_F(RenderTest, BatchMatchesSeparateSprites) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist");
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::create("gfx_sheet.png");
    RefPtr<Node> loose = make<Node>();
    // Both parents receive their own pair built with the same calls, so batching is the one
    // difference. The second sprite joins a rotated frame with a 30 degree turn.
    for (auto* parent : {static_cast<Node*>(batch.get()), loose.get()}) {
        RefPtr<Sprite> a = Sprite::createWithSpriteFrameName("two_plain.png");
        a->setPosition(20, 20);
        RefPtr<Sprite> b = Sprite::createWithSpriteFrameName("two_rot.png");
        b->setPosition(44, 44);
        b->setRotation(30);
        parent->addChild(a);
        parent->addChild(b);
    }
    Image batched = capture(batch.get());
    Image separate = capture(loose.get());
    // No tolerance is given: batching may change how sprites are grouped into calls, but not a
    // single pixel.
    EXPECT_EQ(batched.pixels(), separate.pixels());
}

TEST_F(RenderTest, SaveToFileWritesThePng) {
    gfxtest::ScratchDir dir("gfx_render_save");
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    s->setPosition(32, 32);
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s.get());
    rt->end();
    ASSERT_TRUE(rt->saveToFile(dir.file("shot.png")));
    std::ifstream in(dir.file("shot.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Image back = decodePng(bytes.data(), bytes.size(), "shot.png");
    // PNG is lossless, so the decoded file must equal the render texture exactly, transparent
    // parts included.
    EXPECT_EQ(back.pixels(), rt->image().pixels());
    // When the variable names a directory, the picture is also left there to look at. Whether that
    // copy succeeds does not affect the result.
    if (const char* keep = std::getenv("TRENDORA_KEEP_SHOTS"))
        savePng(back, std::string(keep) + "/gfx_render.png");
}

TEST(RenderTextureWithoutRenderer, IsRefusedAndLogged) {
    // This test does not use the fixture, so it clears the Director's renderer itself instead of
    // relying on what ran before.
    Director::getInstance().setRenderer(nullptr);
    LogCapture log;
    EXPECT_FALSE(RenderTexture::create(32, 32));
    EXPECT_TRUE(log.contains("#RENDER_TEXTURE:"));
}

}  // namespace

namespace {
TEST_F(RenderTest, QuarterTurnedSpriteIsDrawnTurned) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");  // red, green / blue, half-white
    s->setPosition(32, 32);
    s->setRotation(90);  // clockwise: the red top-left goes to the top-right
    Image img = capture(s.get());
    // Three corners settle the direction: red moves to the top-right, green to the bottom-right
    // and blue to the top-left. A turn the other way would bring green to the top-left.
    EXPECT_TRUE(near(img.pixelAt(58, 5), 0xFF0000FF)) << "top-right";
    EXPECT_TRUE(near(img.pixelAt(58, 58), 0x00FF00FF)) << "bottom-right";
    EXPECT_TRUE(near(img.pixelAt(5, 5), 0x0000FFFF)) << "top-left";
}
}  // namespace

TEST_F(RenderTest, ARenderTextureSavesInsideTheDataDirectoryOnly) {
    gfxtest::ScratchDir scratch("hostile_save");
    // The data directory is one level below the scratch directory, so both climbing names would
    // end at outside.png in the scratch directory itself, where the test looks afterwards.
    FileUtils::getInstance().setWritablePath(scratch.file("data"));
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 4);
    ASSERT_TRUE(rt);
    for (const char* name : {"../outside.png", "sub/../../outside.png", ""}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(rt->saveToFile(name));
        EXPECT_TRUE(log.contains(std::string("#RENDER_TEXTURE: refused to save to \"") + name +
                                 "\": a relative name must stay inside the data directory"));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.file("outside.png")));
    // The same render texture saves under a plain name, so the refusals above were about the
    // names.
    EXPECT_TRUE(rt->saveToFile("photo.png"));
    EXPECT_TRUE(std::filesystem::exists(scratch.file("data/photo.png")));
    // The path is set on a singleton, so it must not go on pointing into the scratch directory
    // once the test is over.
    FileUtils::getInstance().setWritablePath("");
}
