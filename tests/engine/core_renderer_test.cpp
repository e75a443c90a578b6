// The SDL renderer drawn headless and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "core_fixture.h"
#include "engine/DrawUtils.h"
#include "engine/LayerColor.h"
#include "engine/RendererFactory.h"

using namespace engine;

namespace {

using RGBA = std::array<uint8_t, 4>;

// Gives each test its own 64x32 renderer that needs no window. Tests draw between beginFrame and
// readPixels and compare exact pixel values where they can, so the shapes are placed on whole
// pixels and the samples are taken away from texel edges.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = createHeadlessRenderer(64, 32);
        // A fatal failure here keeps gtest from running the test body, so tests can use r without
        // checking it.
        ASSERT_TRUE(r);
    }
    // Pixels are packed row by row from the top, four bytes each, so (9, 5) in the 64-wide frame
    // starts at byte (5 * 64 + 9) * 4 = 1316. The width must be that of the surface that was read,
    // and x and y are not range-checked.
    RGBA pixel(const std::vector<uint8_t>& px, int x, int y, int width = 64) {
        size_t i = (size_t(y) * width + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    // A texture of w x h texels given row by row from the top.
    TextureId texture(int w, int h, std::vector<RGBA> texels, bool repeat = false) {
        std::vector<uint8_t> bytes;
        for (auto& t : texels) bytes.insert(bytes.end(), t.begin(), t.end());
        // The first flag turns linear filtering off, so an enlarged texel keeps its exact colour
        // right up to its edge and tests can compare with EXPECT_EQ.
        return r->createTexture(w, h, bytes.data(), {false, repeat});
    }
    // A quad covering pixels [x, x+w) x [y, y+h) (origin top-left) with UVs u0..u1, v0..v1.
    void quad(TextureId tex, float x, float y, float w, float h, Color4B c = {255, 255, 255, 255},
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        Vertex v[4];
        // Content space y up, mapped to pixels with a flip, as nodes draw.
        AffineTransform t{1, 0, 0, -1, x, y + h};
        // With x = 8, y = 4 and an 8x8 size, local (0, 0) maps to pixel (8, 12) and local (8, 8)
        // to (16, 4), so the quad's top edge is the smaller pixel y.
        makeQuad(t, Rect(0, 0, w, h), u0, v0, u1, v1, c, v);
        r->drawTriangles(tex, v, 4, kQuadIndices, 6, BlendMode::Alpha);
    }
    std::unique_ptr<Renderer> r;
    static constexpr RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        white{255, 255, 255, 255}, black{0, 0, 0, 255};
};

}  // namespace

// Each texel covers 4x4 pixels: columns 8 to 11 show the left texels and 12 to 15 the right ones.
// Column 16 must stay black because the right edge is exclusive.
TEST_F(RendererTest, PlainTextureLandsUprightThroughTheFastPath) {
    TextureId tex = texture(2, 2, {red, green, blue, white});
    r->beginFrame({0, 0, 0, 255});
    quad(tex, 8, 4, 8, 8);
    EXPECT_EQ(r->frameStats().fastQuads, 1);
    auto px = r->readPixels();
    // Has to be fatal, since pixel() would otherwise index past the end of a short buffer.
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(pixel(px, 9, 5), red);  // top-left texel at the top-left
    EXPECT_EQ(pixel(px, 14, 5), green);
    EXPECT_EQ(pixel(px, 9, 10), blue);
    EXPECT_EQ(pixel(px, 14, 10), white);
    EXPECT_EQ(pixel(px, 7, 5), black);  // just outside
    EXPECT_EQ(pixel(px, 16, 5), black);
}

TEST_F(RendererTest, MirroredUvsFlipThePicture) {
    TextureId tex = texture(2, 1, {red, blue});
    r->beginFrame({0, 0, 0, 255});
    // u runs from 1 down to 0, so the left four columns sample the right-hand texel, blue.
    quad(tex, 0, 0, 8, 4, {255, 255, 255, 255}, 1, 0, 0, 1);
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 1, 1), blue);
    EXPECT_EQ(pixel(px, 6, 1), red);
}

TEST_F(RendererTest, QuarterTurnedPicturesInUprightQuadsKeepTheirTurn) {
    // A sprite-sheet frame stored turned: the quad is upright on screen, the picture runs down
    // the texture's u axis.
    std::vector<RGBA> texels;  // 16x16 in four coloured quarters
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) texels.push_back(y < 8 ? (x < 8 ? red : green) : (x < 8 ? blue : white));
    TextureId tex = texture(16, 16, texels);
    // The second tint looks almost the same but is no longer plain white, so the turn is checked
    // both for an untinted and for a tinted quad.
    for (Color4B tint : {Color4B{255, 255, 255, 255}, Color4B{255, 255, 255, 254}}) {
        r->beginFrame({0, 0, 0, 255});
        Color4B c = tint;
        // Here u = y / 16 and v = 1 - x / 16. Pixel (2, 2) therefore samples about u 0.16, v 0.84,
        // which is texel (2, 13) in the blue quarter.
        Vertex v[4] = {{0, 16, c, 1, 1}, {16, 16, c, 1, 0}, {0, 0, c, 0, 1}, {16, 0, c, 0, 0}};
        r->drawTriangles(tex, v, 4, kQuadIndices, 6, BlendMode::Alpha);
        auto px = r->readPixels();
        SCOPED_TRACE(int(tint.a));
        // (alpha 254 blends to 254 over black)
        auto is = [&](int x, int y, RGBA want) {
            RGBA got = pixel(px, x, y);
            for (int ch = 0; ch < 3; ++ch)
                if (std::abs(int(got[ch]) - int(want[ch])) > 2) return false;
            return true;
        };
        EXPECT_TRUE(is(2, 2, blue)) << "top-left shows the texture's bottom-left";
        EXPECT_TRUE(is(13, 2, red));
        EXPECT_TRUE(is(2, 13, white));
        EXPECT_TRUE(is(13, 13, green));
    }
}

// Tint multiplies the texel: white becomes red and black stays black. The blue background makes a
// black texel distinguishable from a quad that was not drawn.
TEST_F(RendererTest, TintedMirroredQuadKeepsBothTintAndMirror) {
    TextureId tex = texture(2, 1, {white, black});
    r->beginFrame({0, 0, 255, 255});
    quad(tex, 0, 0, 8, 4, {255, 0, 0, 255}, 1, 0, 0, 1);
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 1, 1), black);
    EXPECT_EQ(pixel(px, 6, 1), red);
}

// Both quads share one texture, so a colour set for the first draw and left on the texture would
// turn the second one red.
TEST_F(RendererTest, PlainQuadAfterATintedOneIsNotTinted) {
    TextureId tex = texture(1, 1, {white});
    r->beginFrame({0, 0, 0, 255});
    quad(tex, 0, 0, 8, 8, {255, 0, 0, 255});  // tinted: geometry
    quad(tex, 16, 0, 8, 8);                   // plain: fast copy of the same texture
    EXPECT_EQ(r->frameStats().fastQuads, 1);
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 4, 4), red);
    EXPECT_EQ(pixel(px, 20, 4), white);
    EXPECT_EQ(r->frameStats().geometryCalls, 1);
}

TEST_F(RendererTest, HalfOpacityBlendsOverTheBackground) {
    r->beginFrame({0, 0, 0, 255});
    // Texture 0 draws the plain vertex colour. White at alpha 128 over black gives 255 * 128 / 255
    // = 128, while the opaque background keeps the resulting alpha at 255.
    quad(0, 0, 0, 8, 8, {255, 255, 255, 128});
    auto px = r->readPixels();
    RGBA p = pixel(px, 4, 4);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_EQ(p[3], 255);
}

TEST_F(RendererTest, RotatedQuadGoesThroughGeometry) {
    TextureId tex = texture(1, 1, {green});
    r->beginFrame({0, 0, 0, 255});
    // A 16x16 square turned 45 degrees about (32, 16).
    float c = 0.70710678f;
    AffineTransform t{c, c, -c, c, 32, 16};
    // The shift by (-8, -8) applies to the points before the turn, which puts the square's own
    // centre on (32, 16). In the other order the square would swing about its corner.
    t = t.concat(AffineTransform{1, 0, 0, 1, -8, -8});
    Vertex v[4];
    makeQuad(t, Rect(0, 0, 16, 16), 0, 0, 1, 1, {255, 255, 255, 255}, v);
    r->drawTriangles(tex, v, 4, kQuadIndices, 6, BlendMode::Alpha);
    EXPECT_EQ(r->frameStats().fastQuads, 0);
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 32, 16), green);
    EXPECT_EQ(pixel(px, 32, 5), green);  // the diamond reaches up to y = 16 - 11.3
    // The centre of pixel (25, 9) is 6.5 away from (32, 16) on both axes. Their sum, 13, exceeds
    // the diamond's reach of 11.3, though the unturned square from (24, 8) to (40, 24) would cover
    // it.
    EXPECT_EQ(pixel(px, 25, 9), black);  // where the unturned square's corner would be
}

TEST_F(RendererTest, RepeatTexturesWrapBeyondOne) {
    TextureId tex = texture(2, 1, {red, blue}, true);
    r->beginFrame({0, 0, 0, 255});
    // One repeat spans 8 pixels and one texel 4. Pixel 9 has u = 9.5 / 8 = 1.19, which wraps to
    // 0.19 and gives red again.
    quad(tex, 0, 0, 16, 4, {255, 255, 255, 255}, 0, 0, 2, 1);  // two repeats across 16 px
    auto px = r->readPixels();
    const RGBA expected[] = {red, red, red, red, blue, blue, blue, blue,
                             red, red, red, red, blue, blue, blue, blue};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(px, x, 2), expected[x]) << "x " << x;
    EXPECT_EQ(pixel(px, 16, 2), black);

    // Without repeat the coordinates clamp instead of wrapping.
    TextureId clamped = texture(2, 1, {red, blue}, false);
    r->beginFrame({0, 0, 0, 255});
    quad(clamped, 0, 0, 16, 4, {255, 255, 255, 255}, 0, 0, 2, 1);
    px = r->readPixels();
    EXPECT_EQ(pixel(px, 15, 2), blue);
}

TEST_F(RendererTest, RenderTargetsDrawOffScreenAndCanBeDrawnBack) {
    TextureId target = r->createRenderTarget(8, 8);
    ASSERT_NE(target, 0u);
    r->beginFrame({0, 0, 0, 255});
    // While the target is pushed, its size, drawing and readPixels all refer to the 8x8 surface,
    // with coordinates starting at its own corner. The frame cleared before the push must come
    // through untouched.
    r->pushRenderTarget(target, {0, 0, 0, 0});
    EXPECT_EQ(r->targetWidth(), 8);
    quad(0, 0, 0, 4, 8, {0, 0, 255, 255});
    auto inside = r->readPixels();
    ASSERT_EQ(inside.size(), 8u * 8u * 4u);
    EXPECT_EQ(pixel(inside, 1, 1, 8), blue);
    EXPECT_EQ(pixel(inside, 6, 1, 8), (RGBA{0, 0, 0, 0}));
    r->popRenderTarget();
    EXPECT_EQ(r->targetWidth(), 64);
    // The target is now used as an ordinary texture. Its column 1 lands on frame column 41, and
    // its transparent column 6 on column 46.
    quad(target, 40, 0, 8, 8);
    auto frame = r->readPixels();
    EXPECT_EQ(pixel(frame, 41, 4), blue);
    EXPECT_EQ(pixel(frame, 46, 4), black);  // transparent half shows the background
}

TEST_F(RendererTest, ThickLinesCoverTheirWidth) {
    r->beginFrame({0, 0, 0, 255});
    Vec2 pts[] = {{4, 10}, {40, 10}, {40, 28}};
    // Width 4 reaches 2 pixels to either side of the path, so the first segment fills rows 8 to 11
    // and the second columns 38 to 41.
    r->drawLines(pts, 3, 4, {255, 255, 255, 255});
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 20, 9), white);
    EXPECT_EQ(pixel(px, 20, 11), white);
    EXPECT_EQ(pixel(px, 20, 13), black);
    EXPECT_EQ(pixel(px, 41, 20), white);  // second segment
    EXPECT_EQ(pixel(px, 40, 10), white);  // the joint
}

// Layout has its origin at the bottom left, pixels at the top left, so a bar over the bottom 8
// points must fill rows 24 to 31. The Director is a singleton, which is why the test resets it
// both before and after use.
TEST_F(RendererTest, SolidLayerThroughTheDirectorIsFlippedToTopLeftPixels) {
    Director& d = Director::getInstance();
    d.reset();
    d.setFrameSizeInPixels({64, 32});
    d.setRenderer(r.get());
    auto scene = make<Scene>();
    auto bar = make<LayerColor>(Color4B{255, 0, 0, 255}, 64, 8);  // bottom 8 points
    scene->addChild(bar);
    d.runWithScene(scene);
    d.render();
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 10, 30), red);
    EXPECT_EQ(pixel(px, 10, 20), black);

    // High resolution: a 32x16-point window on the same 64x32 pixels doubles everything.
    d.setContentScaleFactor(2);
    // At scale 2 the 4x4-point layer covers 8x8 pixels in the bottom-left corner, columns 0 to 7
    // and rows 24 to 31. The three samples sit on either side of those edges.
    bar->changeWidthAndHeight(4, 4);
    d.render();
    px = r->readPixels();
    EXPECT_EQ(pixel(px, 7, 25), red);
    EXPECT_EQ(pixel(px, 9, 25), black);
    EXPECT_EQ(pixel(px, 7, 23), black);
    // The Director was given a raw pointer to a renderer the fixture owns, so it is detached
    // before the fixture destroys that renderer.
    d.setRenderer(nullptr);
    d.reset();
}

TEST_F(RendererTest, FreedTexturesAreSkippedNotCrashed) {
    TextureId tex = texture(1, 1, {red});
    r->destroyTexture(tex);
    r->beginFrame({0, 0, 0, 255});
    // A stale id must draw nothing at all. Treating it like texture 0 would leave a white square
    // here.
    quad(tex, 0, 0, 8, 8);
    auto px = r->readPixels();
    EXPECT_EQ(pixel(px, 4, 4), black);
}

// The 480x160 frame fits the 480x320 window at scale 1, leaving (320 - 160) / 2 = 80 pixels of bar
// above and below. Window y 80 is thus frame y 0, and 240 is 160.
TEST(WindowRenderer, LetterboxMapsWindowPositionsToFramePixels) {
    auto w = createWindowRenderer("test", 480, 320, true, false);
    if (!w) GTEST_SKIP() << "no video driver";
    EXPECT_TRUE(w->hasWindow());
    ASSERT_TRUE(w->resizeFrame(480, 160));  // wider frame in the same window: bars above and below
    Vec2 top = w->windowToFrame({240, 80});
    EXPECT_NEAR(top.x, 240, 0.5);
    EXPECT_NEAR(top.y, 0, 0.5);
    Vec2 bottom = w->windowToFrame({0, 240});
    EXPECT_NEAR(bottom.y, 160, 0.5);
    w->beginFrame({10, 20, 30, 255});
    w->endFrame();
    // Reading after endFrame still returns the frame at its own 480x160 size, without the window's
    // bars.
    auto px = w->readPixels();
    ASSERT_EQ(px.size(), 480u * 160u * 4u);
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[2], 30);
}
