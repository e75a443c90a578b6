// Sprite geometry: whole pictures, trimmed and rotated frames, flips, tint, repeat tiling, and
// batching into one renderer call.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;
using gfxtest::RecordingRenderer;

namespace {

class SpriteTest : public GfxTest {
  protected:
    // Draws in the sprite's content space (identity transform) and answers the one call made.
    const gfxtest::DrawCall& drawOnce(Sprite& s) {
        // The answer refers into this list, so clearing it ends the call returned before. Read one
        // result fully before drawing again.
        r.calls.clear();
        s.draw(r, AffineTransform::identity());
        EXPECT_EQ(r.calls.size(), 1u);
        // The count above is checked with EXPECT, which carries on after a failure. The static
        // empty call gives the reference something to refer to then; callers that index its
        // vertices check their number first or rely on a draw having been made.
        static gfxtest::DrawCall none{};
        return r.calls.empty() ? none : r.calls.back();
    }
    RecordingRenderer r;
};

// Positions run upwards and texture rows downwards, so an unflipped bottom corner goes with the
// larger v. The last argument names the corner in a failure.
void expectCorner(const Vertex& v, float x, float y, float u, float vv, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.u, u, 1e-4) << what;
    EXPECT_NEAR(v.v, vv, 1e-4) << what;
}

TEST_F(SpriteTest, WholePicture) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->textureName(), "gfx_sheet.png");
    const auto& c = drawOnce(*s);
    ASSERT_EQ(c.vertices.size(), 4u);
    // Corners come in the order bottom-left, bottom-right, top-left, top-right, on which the other
    // tests here rely.
    expectCorner(c.vertices[0], 0, 0, 0, 1, "bottom-left");
    expectCorner(c.vertices[1], 64, 0, 1, 1, "bottom-right");
    expectCorner(c.vertices[2], 0, 64, 0, 0, "top-left");
    expectCorner(c.vertices[3], 64, 64, 1, 0, "top-right");
    // Two triangles share the edge between corners 1 and 2, and both wind the same way.
    EXPECT_EQ(c.indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(c.blend, BlendMode::Alpha);
}

TEST_F(SpriteTest, TrimmedFrameSitsWhereTheOriginalWould) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format0.plist");
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("zero_a.png");
    // The size is that of the untrimmed picture. The frame itself is 16x16, which leaves margins
    // of 4 and 8 to share out around it.
    EXPECT_EQ(s->getContentSize(), Size(20, 24));
    EXPECT_EQ(s->frameName(), "zero_a.png");
    // offset (1, -2): centred (2, 4) moved by the offset.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(3, 2));
    const auto& c = drawOnce(*s);
    // 16 of the texture's 64 pixels give the 0.25. The quad starts at the offset (3, 2) and ends
    // at (19, 18).
    expectCorner(c.vertices[0], 3, 2, 0, 0.25f, "bottom-left");
    expectCorner(c.vertices[3], 19, 18, 0.25f, 0, "top-right");

    // Mirroring negates the horizontal part of the offset, so the left edge is 2 - 1 = 1 instead
    // of 2 + 1 = 3. The texture's left and right swap as well, which is why the left corner now
    // shows 0.25.
    s->setFlipX(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(1, 2)) << "the trim mirrors with the picture";
    const auto& f = drawOnce(*s);
    expectCorner(f.vertices[0], 1, 2, 0.25f, 0.25f, "flipped bottom-left shows the right edge");
}

TEST_F(SpriteTest, RotatedFrameMapsCornersAQuarterTurn) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist");
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("two_rot.png");
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), Size(16, 18));
    // Stored at (32, 0), 16 wide and 8 high in the sheet, turned clockwise; drawn from an
    // upright copy of the picture.
    Texture* upright = s->textureToDraw();
    // A separate texture of 8x16 must be drawn here; the sprite's own one remains the sheet.
    ASSERT_NE(upright, s->getTexture());
    EXPECT_EQ(upright->getContentSizeInPixels(), Size(8, 16));
    EXPECT_EQ(upright->image().pixelAt(0, 0), s->getTexture()->image().pixelAt(32 + 15, 0))
        << "the upright top-left is the stored area's top-right";
    const auto& c = drawOnce(*s);
    // Centring 8x16 in 16x18 gives (4, 1), and the corner at (6, 2) means an offset of (2, 1). The
    // coordinates span 0 to 1 because the upright copy holds this picture alone.
    expectCorner(c.vertices[0], 6, 2, 0, 1, "bottom-left");
    expectCorner(c.vertices[3], 14, 18, 1, 0, "top-right");
    s->setFlipY(true);
    const auto& f = drawOnce(*s);
    // The vertical offset is negated, 1 - 1 = 0, and the bottom corner now shows the top of the
    // picture.
    expectCorner(f.vertices[0], 6, 0, 0, 0, "flipped vertically");

    // Without pixels to copy (the renderer has them, the file is gone) the quarter-turned
    // coordinates are used directly.
    RefPtr<Texture> generated = Texture::createWithImage(Image(64, 64), "", 1);
    // Asking for the id hands the pixels to the renderer, which leaves the sprite nothing to build
    // an upright copy from.
    generated->textureId(r);
    // The upright 8x16 frame is stored 16 wide and 8 high at (32, 0). In a 64x64 texture that is
    // 0.5 to 0.75 across and 0 to 0.125 down.
    RefPtr<Sprite> g = Sprite::createWithTexture(generated, Rect(32, 0, 8, 16), true);
    const auto& q = drawOnce(*g);
    expectCorner(q.vertices[0], 0, 0, 0.5f, 0, "bottom-left from the area's top-left");
    expectCorner(q.vertices[1], 8, 0, 0.5f, 0.125f, "bottom-right from its bottom-left");
    expectCorner(q.vertices[2], 0, 16, 0.75f, 0, "top-left from its top-right");
    expectCorner(q.vertices[3], 8, 16, 0.75f, 0.125f, "top-right from its bottom-right");
}

TEST_F(SpriteTest, TintAndOpacityGoIntoTheVertices) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    s->setColor(Color3B{219, 82, 169});
    s->setOpacity(122);
    const auto& c = drawOnce(*s);
    // The colour stays as set and is not multiplied by the opacity of 122, which travels
    // separately in alpha.
    EXPECT_EQ(c.vertices[0].color, (Color4B{219, 82, 169, 122}));
}

TEST_F(SpriteTest, RectWiderThanARepeatTextureTilesIt) {
    RefPtr<Texture> t = TextureCache::getInstance().addImage("gfx_sheet.png");
    t->setRepeat(true);
    RefPtr<Sprite> s = Sprite::createWithTexture(t);
    // 160 / 64 = 2.5, so the picture fits twice and then by half.
    s->setTextureRect(Rect(0, 0, 160, 64));
    EXPECT_EQ(s->getContentSize(), Size(160, 64));
    const auto& c = drawOnce(*s);
    ASSERT_EQ(c.vertices.size(), 12u) << "three repetitions across";
    // Every copy has four corners, so index 4 opens the second quad and index 11 closes the third.
    expectCorner(c.vertices[4], 64, 0, 0, 1, "second copy starts at the picture's left edge");
    expectCorner(c.vertices[11], 160, 64, 0.5f, 0, "third copy is cut at half the picture");
    // Copies are separate quads, so no coordinate may leave the picture, even though the rectangle
    // is wider than it.
    for (const Vertex& v : c.vertices) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
    }
    // Without repeat wrapping the rectangle is one quad, as asked.
    t->setRepeat(false);
    const auto& plain = drawOnce(*s);
    ASSERT_EQ(plain.vertices.size(), 4u);
    // The coordinate runs past the picture's edge: 160 / 64 = 2.5.
    EXPECT_NEAR(plain.vertices[3].u, 2.5f, 1e-5);
}

TEST_F(SpriteTest, MissingPictureMakesAnEmptySpriteThatDrawsNothing) {
    LogCapture log;
    RefPtr<Sprite> s = Sprite::create("no_such_picture.png");
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.contains("no_such_picture.png"));
    // Drawn directly because drawOnce expects exactly one call, and here there must be none.
    s->draw(r, AffineTransform::identity());
    EXPECT_TRUE(r.calls.empty());
    // The requested name is kept although nothing was loaded.
    EXPECT_EQ(s->textureName(), "no_such_picture.png");
}

TEST_F(SpriteTest, SetTextureOnAWholePictureTakesTheNewSize) {
    RefPtr<Sprite> s = Sprite::create("gfx_sheet.png");
    ASSERT_TRUE(s->setTexture("sub/nested.png"));
    // The sprite showed its whole old picture, so it takes the new 8x4 size instead of cropping to
    // 64x64.
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    EXPECT_EQ(s->textureName(), "sub/nested.png");
    LogCapture log;
    EXPECT_FALSE(s->setTexture("no_such_picture.png"));
    EXPECT_EQ(s->getContentSize(), Size(8, 4)) << "a missing picture keeps the old one";
}

TEST_F(SpriteTest, DisplayedFrameRoundTrips) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist");
    // The cache answers with raw pointers. Nothing is removed from it during the test, so both
    // frames stay alive to be compared.
    SpriteFrame* plain = SpriteFrameCache::getInstance().spriteFrameByName("two_plain.png");
    SpriteFrame* rot = SpriteFrameCache::getInstance().spriteFrameByName("two_rot.png");
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(RefPtr<SpriteFrame>(plain));
    EXPECT_TRUE(s->isFrameDisplayed(plain));
    EXPECT_FALSE(s->isFrameDisplayed(rot));
    // The current frame is taken before the switch and set again below, which must bring back a
    // frame the sprite recognises as the cached one.
    RefPtr<SpriteFrame> shown = s->displayFrame();
    s->setDisplayFrame(RefPtr<SpriteFrame>(rot));
    EXPECT_TRUE(s->isFrameDisplayed(rot));
    s->setDisplayFrame(shown);
    EXPECT_TRUE(s->isFrameDisplayed(plain));
    // A cropped rectangle is no longer the frame.
    s->setTextureRect(Rect(4, 32, 24, 32));
    EXPECT_FALSE(s->isFrameDisplayed(plain));
}

TEST_F(SpriteTest, BatchDrawsItsSpritesInOneCall) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format3.plist");
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::create("gfx_sheet.png");
    RefPtr<Sprite> a = Sprite::createWithSpriteFrameName("two_plain.png");
    RefPtr<Sprite> b = Sprite::createWithSpriteFrameName("two_rot.png");
    RefPtr<Sprite> child = Sprite::createWithSpriteFrameName("three_a.png");
    a->setPosition(100, 100);
    b->setPosition(200, 100);
    a->addChild(child, -1);  // behind its parent
    batch->addChild(a, 2);
    batch->addChild(b, 1);
    batch->visit(r, AffineTransform::identity());
    // z order: b (z 1, a rotated frame: its upright copy), then a's child (z -1), then a.
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(batch->lastDrawCalls(), 2);
    // The sprite is 16 wide and centred on 200, so its left edge is at 192, and the trimmed
    // picture starts 6 further in, at 198.
    EXPECT_NEAR(r.calls[0].vertices[0].x, 200 - 8 + 6, 1e-4);
    ASSERT_EQ(r.calls[1].vertices.size(), 8u) << "the two sheet sprites share one call";
    EXPECT_EQ(r.calls[1].indices.size(), 12u);
    // The second quad's indices must be moved past the first quad's four corners; left at 0 they
    // would draw the first sprite twice.
    EXPECT_EQ(r.calls[1].indices[6], 4);
    b->setVisible(false);
    r.calls.clear();
    batch->visit(r, AffineTransform::identity());
    EXPECT_EQ(r.calls.size(), 1u) << "all on the sheet: one call";
    b->setVisible(true);

    // A sprite on another texture still draws, in its own call.
    RefPtr<Sprite> stray = Sprite::create("sub/nested.png");
    // Its z of 3 puts it last, so the sheet sprites stay together in the first call and the stray
    // follows in the second.
    batch->addChild(stray, 3);
    b->setVisible(false);
    r.calls.clear();
    batch->visit(r, AffineTransform::identity());
    ASSERT_EQ(r.calls.size(), 2u);
    // Eight corners are the child and its parent; the hidden rotated sprite adds neither corners
    // nor a call.
    EXPECT_EQ(r.calls[0].vertices.size(), 8u) << "hidden sprites are skipped";
}

}  // namespace
