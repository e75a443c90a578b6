// A sheet's packedFiles: loose picture names that resolve to the sheet's frames while it is loaded.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;
using gfxtest::Removal;

namespace {

Image filled(int w, int h, uint32_t rgba) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rgba);
    return img;
}

ValueMap frameAt(const char* rect, const char* size) {
    ValueMap f;
    f["frame"] = rect;
    f["offset"] = "{0,0}";
    f["sourceSize"] = size;
    return f;
}

// A 24x8 sheet: "a.png" (8x8 red) and "b.png" (8x4 blue) framed, "a.png" and "ghost.png"
// declared packed. Beside it the loose a.png, b.png and ghost.png.
class PackedFilesTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        Image sheet = filled(24, 8, 0x00000000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) sheet.setPixel(x, y, 0xff0000ff);
        for (int y = 0; y < 4; ++y)
            for (int x = 12; x < 20; ++x) sheet.setPixel(x, y, 0x0000ffff);
        ASSERT_TRUE(savePng(sheet, dir.file("hud.png")));
        ASSERT_TRUE(savePng(filled(8, 8, 0xff0000ff), dir.file("a.png")));
        ASSERT_TRUE(savePng(filled(8, 4, 0x0000ffff), dir.file("b.png")));
        ASSERT_TRUE(savePng(filled(6, 6, 0x00ff00ff), dir.file("ghost.png")));
        ValueMap frames;
        frames["a.png"] = frameAt("{{0,0},{8,8}}", "{8,8}");
        frames["b.png"] = frameAt("{{12,0},{8,4}}", "{8,4}");
        ValueMap meta;
        meta["format"] = 1;
        meta["textureFileName"] = "hud.png";
        meta["packedFiles"] = ValueArray{Value("a.png"), Value("ghost.png")};
        ValueMap root;
        root["frames"] = frames;
        root["metadata"] = meta;
        ASSERT_TRUE(Plist::writeToFile(root, dir.file("hud.plist"), false));
        FileUtils::getInstance().setSearchPaths({dir.path()});
        FileUtils::getInstance().purgeCachedEntries();
    }
    bool loadSheet() { return SpriteFrameCache::getInstance().addSpriteFramesWithFile("hud.plist"); }
    static std::string texturePathOf(const Sprite& s) {
        return s.getTexture() ? s.getTexture()->getPath() : std::string("(none)");
    }

    // One directory a test: ctest runs the cases side by side.
    gfxtest::ScratchDir dir{std::string("packed-files-") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(PackedFilesTest, ListedNameShowsTheFrameAndTheRestStillLoadFiles) {
    LogCapture log;
    ASSERT_TRUE(loadSheet());
    EXPECT_TRUE(log.contains("packed file \"ghost.png\" has no usable frame"))
        << "a listed name without frame";
    EXPECT_FALSE(log.contains("\"a.png\" has no usable frame"));

    RefPtr<Sprite> a = Sprite::create("a.png");
    EXPECT_EQ(texturePathOf(*a), dir.file("hud.png"));
    EXPECT_EQ(a->getTextureRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(a->getContentSize(), Size(8, 8));
    EXPECT_EQ(a->textureName(), "a.png") << "inspectors name the file asked for";

    // A frame that only shares the file's name is not declared to be its copy.
    EXPECT_EQ(texturePathOf(*Sprite::create("b.png")), dir.file("b.png"));
    EXPECT_EQ(texturePathOf(*Sprite::create("ghost.png")), dir.file("ghost.png"));
    // Loading by name (repeat textures, particles) still means the file.
    EXPECT_EQ(TextureCache::getInstance().addImage("a.png")->getPath(), dir.file("a.png"));

    // Menu images go through the same lookup.
    RefPtr<MenuItemImage> item = MenuItemImage::create("a.png", "a.png");
    ASSERT_TRUE(item && item->getNormalImage());
    EXPECT_EQ(texturePathOf(*static_cast<Sprite*>(item->getNormalImage())), dir.file("hud.png"));
}

class PackedFilesRemoval : public PackedFilesTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(PackedFilesRemoval, FileIsShownOnceTheFrameIsGone) {
    ASSERT_TRUE(loadSheet());
    // A sprite shown before the removal keeps its frame, as any sheet sprite does.
    RefPtr<Sprite> before = Sprite::create("a.png");
    GetParam().remove();
    EXPECT_EQ(texturePathOf(*before), dir.file("hud.png"));
    EXPECT_EQ(texturePathOf(*Sprite::create("a.png")), dir.file("a.png"));
    // Loading the sheet again brings the rule back.
    before = nullptr;
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    ASSERT_TRUE(loadSheet());
    EXPECT_EQ(texturePathOf(*Sprite::create("a.png")), dir.file("hud.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PackedFilesRemoval,
    ::testing::Values(
        Removal{"FromFile", [] { SpriteFrameCache::getInstance().removeSpriteFramesFromFile("hud.plist"); }},
        Removal{"ByName", [] { SpriteFrameCache::getInstance().removeSpriteFrameByName("a.png"); }},
        Removal{"All", [] { SpriteFrameCache::getInstance().removeSpriteFrames(); }},
        Removal{"FromTexture",
                [] {
                    SpriteFrameCache::getInstance().removeSpriteFramesFromTexture(
                        TextureCache::getInstance().addImage("hud.png").get());
                }},
        Removal{"ReplacedByHand",
                [] {
                    SpriteFrameCache::getInstance().addSpriteFrame(
                        SpriteFrame::create(TextureCache::getInstance().addImage("b.png"), Rect(0, 0, 8, 4)),
                        "a.png");
                }}),
    [](const ::testing::TestParamInfo<Removal>& i) { return std::string(i.param.name); });

TEST_F(PackedFilesTest, UnusedFramesPurgedLeaveTheSheetIncomplete) {
    ASSERT_TRUE(loadSheet());
    RefPtr<Sprite> keepsB = Sprite::createWithSpriteFrameName("b.png");
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    EXPECT_EQ(texturePathOf(*Sprite::create("a.png")), dir.file("a.png"));
}

TEST_F(PackedFilesTest, SetTextureAndRectanglesKeepTheLooseFilesMeaning) {
    ASSERT_TRUE(loadSheet());
    RefPtr<Sprite> s = Sprite::create("b.png");
    ASSERT_TRUE(s->setTexture("a.png"));
    EXPECT_EQ(texturePathOf(*s), dir.file("hud.png"));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(s->textureName(), "a.png");

    // From a packed frame to a loose picture: the whole new picture, as from the loose file.
    ASSERT_TRUE(s->setTexture("b.png"));
    EXPECT_EQ(texturePathOf(*s), dir.file("b.png"));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 8, 4));

    // A rectangle is of the loose picture, never of the sheet.
    RefPtr<Sprite> cropped = Sprite::create("a.png");
    cropped->setTextureRect(Rect(2, 0, 4, 8));
    EXPECT_EQ(texturePathOf(*cropped), dir.file("a.png"));
    EXPECT_EQ(cropped->getTextureRect(), Rect(2, 0, 4, 8));
    EXPECT_EQ(cropped->textureName(), "a.png");
}

}  // namespace
