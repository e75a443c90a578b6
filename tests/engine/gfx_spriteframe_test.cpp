// Sprite-sheet plists of every format, trimmed and rotated frames, and the frame cache.
#include <gtest/gtest.h>

#include "../support/TestNames.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;
using gfxtest::Removal;

namespace {

// One row of expected values. The numbers are compared at content scale 1, which the fixture's
// reset sets before each test, so points and the sheet's pixels are the same here.
struct FrameCase {
    const char* plist;
    const char* frame;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FrameCase. Without it a failing row would be printed as raw bytes instead of its frame name.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.frame;
}

class SheetFormats : public GfxTest, public ::testing::WithParamInterface<FrameCase> {};

// Runs once per row on a cache that SetUp has emptied, so a frame can only come from the row's own
// plist.
TEST_P(SheetFormats, FrameIsReadAsWritten) {
    const FrameCase& c = GetParam();
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(c.plist));
    SpriteFrame* f = cache.spriteFrameByName(c.frame);
    ASSERT_TRUE(f) << c.frame;
    EXPECT_EQ(f->getRect(), c.rect);
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_EQ(f->getOffset(), c.offset);
    EXPECT_EQ(f->getOriginalSize(), c.original);
    // An alias leads to the frame it stands for, which carries its own name and not the one asked
    // for. The name is therefore compared only for rows that are not aliases.
    if (std::string(c.frame).find("alias") == std::string::npos) {
        EXPECT_EQ(f->getName(), c.frame);
    }
    ASSERT_TRUE(f->getTexture());
    EXPECT_EQ(f->getTexture()->getPath(), gfxtest::fixtures() + "/gfx_sheet.png");
}

INSTANTIATE_TEST_SUITE_P(
    All, SheetFormats,
    ::testing::Values(
        FrameCase{"sheet_format0.plist", "zero_a.png", {0, 0, 16, 16}, false, {1, -2}, {20, 24}},
        FrameCase{"sheet_format1.plist", "one_a.png", {16, 0, 16, 8}, false, {0, 0}, {16, 8}},
        FrameCase{"sheet_format2.plist", "two_rot.png", {32, 0, 8, 16}, true, {2, 1}, {16, 18}},
        FrameCase{"sheet_format2.plist", "two_plain.png", {0, 32, 32, 32}, false, {0, 0}, {32, 32}},
        FrameCase{"sheet_format3.plist", "three_a.png", {0, 32, 10, 12}, false, {-1, 1}, {12, 16}},
        FrameCase{"sheet_format3.plist", "three_alias.png", {0, 32, 10, 12}, false, {-1, 1}, {12, 16}},
        FrameCase{"sheet_format3.plist", "three_rot.png", {40, 40, 20, 10}, true, {0, 0}, {20, 10}}),
    testnames::ByDescription());

class FrameCacheTest : public GfxTest {};

// The same frame as the two_rot.png row above, now at scale 2, so each value in points is half the
// one in pixels: the rect (32,0,8,16) becomes (16,0,4,8), the offset (2,1) becomes (1,0.5) and the
// size (16,18) becomes (8,9). The pixel rect itself must not change. TearDown puts the scale back
// to 1.
TEST_F(FrameCacheTest, RectanglesAreInPointsAtHighResolution) {
    Director::getInstance().setContentScaleFactor(2);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist"));
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName("two_rot.png");
    EXPECT_EQ(f->getRect(), Rect(16, 0, 4, 8));
    EXPECT_EQ(f->getRectInPixels(), Rect(32, 0, 8, 16));
    EXPECT_EQ(f->getOffset(), Vec2(1, 0.5f));
    EXPECT_EQ(f->getOriginalSize(), Size(8, 9));
}

// The plist is asked for by a path with a directory in it, and only the root of the fixtures is a
// search path. The texture path must keep "sub/", which shows it was resolved from the plist's
// place.
TEST_F(FrameCacheTest, TextureIsFoundNextToThePlist) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sub/nested.plist"));
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName("nested_a.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getTexture()->getPath(), gfxtest::fixtures() + "/sub/nested.png");
}

TEST_F(FrameCacheTest, ExplicitTextureFileWins) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sub/nested.plist", "gfx_sheet.png"));
    // The width identifies the texture: gfx_sheet.png is 64 pixels wide.
    EXPECT_EQ(
        SpriteFrameCache::getInstance().spriteFrameByName("nested_a.png")->getTexture()->getPixelsWide(), 64);
}

// Four different ways for a sheet to fail as a whole. Each must return false and leave a message
// that names the file at fault, which for the missing texture is the picture and not the plist.
TEST_F(FrameCacheTest, BadSheetsAreLoggedByFileName) {
    struct Case {
        const char* plist;
        const char* logged;
    } cases[] = {
        {"malformed.plist", "malformed.plist"},
        {"noframes.plist", "noframes.plist has no frames dictionary"},
        {"missing_texture.plist", "no_such_sheet.png"},
        {"no_such_sheet.plist", "#MISSING_RESOURCE: no_such_sheet.plist"},
    };
    for (const Case& c : cases) {
        // A new capture for each round, so that a message from an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(c.plist)) << c.plist;
        EXPECT_TRUE(log.contains(c.logged)) << c.plist;
    }
}

// One bad entry does not fail the sheet: the call still returns true, and the log is where the
// loss shows. This also explains why sheet_format2.plist adds two frames and not three to the
// counts further down.
TEST_F(FrameCacheTest, MalformedFrameIsSkippedAndTheRestLoads) {
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist"));
    EXPECT_TRUE(log.contains("frame \"two_broken.png\" is malformed"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame("two_broken.png"));
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame("two_plain.png"));
}

TEST_F(FrameCacheTest, UnknownFrameIsLoggedWithItsName) {
    LogCapture log;
    EXPECT_EQ(SpriteFrameCache::getInstance().spriteFrameByName("nobody.png"), nullptr);
    EXPECT_TRUE(log.contains("#MISSING_RESOURCE: nobody.png"));
    // The failed lookup above has just logged a line. It must be cleared, or the check that
    // hasSpriteFrame stays silent would find it.
    log.clear();
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame("nobody.png"));
    EXPECT_TRUE(log.lines().empty()) << "the quiet lookup logs nothing";
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("nobody.png");
    ASSERT_TRUE(s) << "a sprite of a missing frame exists and draws nothing";
    EXPECT_FALSE(s->hasSomethingToDraw());
    // The sprite remembers the name it was asked for even though no frame was found.
    EXPECT_EQ(s->frameName(), "nobody.png");
}

TEST_F(FrameCacheTest, RemovalByNameFileAndUse) {
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet_format2.plist");
    cache.addSpriteFramesWithFile("sheet_format3.plist");
    // Two frames from format 2 (two_rot and two_plain, as two_broken is skipped) and two from
    // format 3 (three_a and three_rot). Aliases are not counted, so three_alias.png adds nothing.
    EXPECT_EQ(cache.count(), 4u);

    cache.removeSpriteFrameByName("three_a.png");
    EXPECT_FALSE(cache.hasSpriteFrame("three_alias.png")) << "aliases go with their frame";

    cache.removeSpriteFramesFromFile("sheet_format2.plist");
    // Of the four frames, three_a went by name and two more with their file, which leaves
    // three_rot.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.hasSpriteFrame("three_rot.png"));

    // A sprite keeps its frame alive through removeUnused, and shows it after a full purge.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("three_rot.png");
    // Adds a frame that nobody holds, so the purge below has something to drop next to the one the
    // sprite keeps.
    cache.addSpriteFramesWithFile("sheet_format1.plist");
    cache.removeUnusedSpriteFrames();
    EXPECT_TRUE(cache.hasSpriteFrame("three_rot.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("one_a.png"));
    // The return value alone is not enough: a cache that still took the sheet for loaded could
    // answer true without bringing the frame back, so the lookup on the next line is needed too.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("sheet_format1.plist")) << "a purged sheet loads again";
    EXPECT_TRUE(cache.hasSpriteFrame("one_a.png"));
    cache.removeSpriteFrames();
    EXPECT_EQ(cache.count(), 0u);
    // The cache is empty by now, so the sprite can only be drawing from its own reference to the
    // frame.
    EXPECT_TRUE(s->hasSomethingToDraw());
}

TEST_F(FrameCacheTest, ALaterSheetTakesOverASharedName) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/nested.plist"));
    // A frame added by hand belongs to no sheet file, so removing a file later must leave it
    // alone.
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::create(TextureCache::getInstance().addImage("gfx_sheet.png"), Rect(0, 0, 4, 4)),
        "solo.png");
    // Same frame name from a second sheet: removing the first sheet keeps the newer frame.
    ValueMap sheet;
    ValueMap frames;
    ValueMap desc;
    // Written as {{x,y},{w,h}}: 8 by 4 pixels at the origin. The size is checked at the end to
    // tell this frame from the one in nested.plist.
    desc["frame"] = "{{0,0},{8,4}}";
    frames["nested_a.png"] = desc;
    sheet["frames"] = frames;
    ValueMap meta;
    meta["format"] = 1;
    sheet["metadata"] = meta;
    // The last argument is the name the sheet is known by. A sheet built in memory has no file,
    // yet it can be removed under this name just like one read from disk.
    ASSERT_TRUE(cache.addSpriteFramesWithDictionary(
        sheet, TextureCache::getInstance().addImage("gfx_sheet.png"), "second-sheet"));
    // The first sheet once supplied nested_a.png but no longer owns it. Removal has to go by the
    // present owner of a name, or it would take the newer frame away.
    cache.removeSpriteFramesFromFile("sub/nested.plist");
    ASSERT_TRUE(cache.hasSpriteFrame("nested_a.png"));
    EXPECT_EQ(cache.spriteFrameByName("nested_a.png")->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(cache.spriteFrameByName("nested_a.png")->getRect(), Rect(0, 0, 8, 4));
    EXPECT_TRUE(cache.hasSpriteFrame("solo.png"));
}

// However a sheet's frames leave the cache, asking for the sheet again brings every one back
// (a purge must never leave blank sprites behind).
class SheetRemovalTest : public GfxTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(SheetRemovalTest, LoadingTheSheetAgainBringsItsFramesBack) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet_format3.plist"));
    // The removal is a stored function and runs only here, after the sheet is loaded. The "unused"
    // way works because nothing in this test holds a frame.
    GetParam().remove();
    EXPECT_FALSE(cache.hasSpriteFrame("three_a.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet_format3.plist"));
    for (const char* name : {"three_a.png", "three_alias.png", "three_rot.png"})
        EXPECT_TRUE(cache.hasSpriteFrame(name)) << name;
    // Two frames and not three, as the alias is not counted. Ways that leave three_rot.png in
    // place must not make it count twice.
    EXPECT_EQ(cache.count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SheetRemovalTest,
    ::testing::Values(
        Removal{"by texture",
                [] {
                    // The texture cache hands back the texture already loaded for this path, so
                    // this is the very one the frames use. The temporary reference keeps it alive
                    // until the call returns.
                    SpriteFrameCache::getInstance().removeSpriteFramesFromTexture(
                        TextureCache::getInstance().addImage("gfx_sheet.png").get());
                }},
        Removal{"by name", [] { SpriteFrameCache::getInstance().removeSpriteFrameByName("three_a.png"); }},
        Removal{"by alias",
                [] { SpriteFrameCache::getInstance().removeSpriteFrameByName("three_alias.png"); }},
        Removal{"from file",
                [] { SpriteFrameCache::getInstance().removeSpriteFramesFromFile("sheet_format3.plist"); }},
        Removal{"unused", [] { SpriteFrameCache::getInstance().removeUnusedSpriteFrames(); }},
        Removal{"all", [] { SpriteFrameCache::getInstance().removeSpriteFrames(); }}),
    testnames::ByDescription());

TEST_F(FrameCacheTest, RemovalByTextureKeepsOtherTexturesFramesAndTheirSheets) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet_format3.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/nested.plist"));
    // Kept only to compare addresses: the same pointer after the second load means the frame was
    // not built anew.
    SpriteFrame* nested = cache.spriteFrameByName("nested_a.png");
    cache.removeSpriteFramesFromTexture(TextureCache::getInstance().addImage("gfx_sheet.png").get());
    EXPECT_FALSE(cache.hasSpriteFrame("three_alias.png")) << "aliases go with their frame";
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/nested.plist"));
    EXPECT_EQ(cache.spriteFrameByName("nested_a.png"), nested) << "an untouched sheet is not read again";
}

// The first sheet is never removed by name here; it only loses its one checked frame to the second
// sheet. Removing the second does not restore the older frame, so the name is gone. Loading the
// first sheet again must then notice the gap and read it afresh, not treat it as complete.
TEST_F(FrameCacheTest, ASheetThatLostANameToAnotherGetsItBackWhenLoadedAgain) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/nested.plist"));
    ValueMap desc;
    desc["frame"] = "{{0,0},{8,4}}";
    ValueMap frames;
    frames["nested_a.png"] = desc;
    ValueMap meta;
    meta["format"] = 1;
    ValueMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = meta;
    ASSERT_TRUE(cache.addSpriteFramesWithDictionary(
        sheet, TextureCache::getInstance().addImage("gfx_sheet.png"), "second-sheet"));
    cache.removeSpriteFramesFromFile("second-sheet");
    EXPECT_FALSE(cache.hasSpriteFrame("nested_a.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sub/nested.plist"));
    ASSERT_TRUE(cache.hasSpriteFrame("nested_a.png"));
    EXPECT_EQ(cache.spriteFrameByName("nested_a.png")->getTexture()->getPath(),
              gfxtest::fixtures() + "/sub/nested.png");
}

// A repeated load must keep the existing frame object, so pointers taken before it still match
// what the cache returns.
TEST_F(FrameCacheTest, AddingASheetTwiceIsHarmless) {
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet_format0.plist");
    SpriteFrame* first = cache.spriteFrameByName("zero_a.png");
    cache.addSpriteFramesWithFile("sheet_format0.plist");
    EXPECT_EQ(cache.spriteFrameByName("zero_a.png"), first);
}

}  // namespace
