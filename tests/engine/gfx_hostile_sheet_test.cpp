// Sheets and pictures that ask for more than they hold: frames outside their texture or larger
// than a picture may be, PNG headers claiming huge sizes, and sheets naming a texture by a path.
// Each is refused before anything is
// allocated, with a line naming the file and the value.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "gfx_test_support.h"

using namespace engine;
using gfxtest::GfxTest;

namespace {

// The caller's keys go in as raw plist text, so a case can use a single "frame" string (format 2)
// or separate x, width and height numbers (format 0). The fixed 4x4 "ok.png" beside it shows that
// one refused frame does not take the rest of the sheet with it.
std::string sheetWithFrame(const std::string& frameKeys, int format = 2) {
    return "<plist><dict><key>frames</key><dict><key>f.png</key><dict>" + frameKeys +
           "</dict><key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict></dict>"
           "<key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) + "</integer></dict></dict></plist>";
}

class HostileSheetTest : public GfxTest {
  protected:
    // The 64x32 size is part of the cases below: {{60,0},{8,8}} ends at column 68 and so falls
    // outside.
    RefPtr<Texture> texture = Texture::createWithImage(Image(64, 32), "tex.png", 1);

    // Adds the sheet; answers whether frame "f.png" was kept, the good frame always is.
    bool keeps(const std::string& sheetText) {
        auto& cache = SpriteFrameCache::getInstance();
        // The cache is shared by the whole process, so an "f.png" kept by the previous case would
        // otherwise answer for this one.
        cache.removeSpriteFrames();
        Value sheet = Plist::parse(sheetText, "hostile");
        EXPECT_TRUE(sheet.isDictionary());
        // Adding succeeds even when "f.png" is skipped, because "ok.png" still loads. The last
        // argument is the name the log lines must carry.
        EXPECT_TRUE(
            cache.addSpriteFramesWithDictionary(sheet.asDictionary(), texture, "hostile_Texturedata.plist"));
        EXPECT_TRUE(cache.hasSpriteFrame("ok.png"));
        return cache.hasSpriteFrame("f.png");
    }
};

}  // namespace

TEST_F(HostileSheetTest, FramesThatDoNotFitAreSkippedWithTheirGeometry) {
    struct Case {
        const char* what;
        std::string keys;
        int format;
        const char* logged;  // nullptr when the frame is kept
    };
    // A rotated frame takes its height as width in the texture: {40,20} needs 20x40 and overruns
    // the 32 rows, while {20,40} needs 40x20 and fits. The 60000x60000 frame would also lie
    // outside the texture, so its message shows that the size limit is judged first.
    const Case cases[] = {
        {"rotated 60000x60000",
         "<key>frame</key><string>{{0,0},{60000,60000}}</string><key>rotated</key><true/>", 2,
         "frame \"f.png\" asks for 60000x60000 (source 0x0), more than the 8192x8192 limit; skipped"},
        {"source size past the limit",
         "<key>frame</key><string>{{0,0},{8,8}}</string><key>sourceSize</key>"
         "<string>{9000,8}</string>",
         2, "frame \"f.png\" asks for 8x8 (source 9000x8), more than the 8192x8192 limit"},
        {"outside the texture", "<key>frame</key><string>{{60,0},{8,8}}</string>", 2,
         "frame \"f.png\" {{60,0},{8,8}} lies outside its 64x32 texture; skipped"},
        {"rotated, fits only upright",
         "<key>frame</key><string>{{0,0},{40,20}}</string><key>rotated</key><true/>", 2,
         "frame \"f.png\" rotated {{0,0},{40,20}} lies outside its 64x32 texture"},
        {"negative origin",
         "<key>x</key><integer>-1</integer><key>width</key><integer>4</integer>"
         "<key>height</key><integer>4</integer>",
         0, "lies outside its 64x32 texture"},
        {"a number beyond float", "<key>frame</key><string>{{0,0},{1e300,4}}</string>", 2,
         "frame \"f.png\" holds a number that is not finite or out of range; skipped"},
        {"not a number", "<key>x</key><real>nan</real><key>width</key><integer>4</integer>", 0,
         "holds a number that is not finite or out of range"},
        {"negative size", "<key>frame</key><string>{{0,0},{-4,4}}</string>", 2,
         "frame \"f.png\" has a negative size"},
        {"rotated, fits turned", "<key>frame</key><string>{{0,0},{20,40}}</string><key>rotated</key><true/>",
         2, nullptr},
        {"the whole texture", "<key>frame</key><string>{{0,0},{64,32}}</string>", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // One comparison covers both outcomes: a case without a message must keep its frame, a
        // case with one must lose it.
        EXPECT_EQ(keeps(sheetWithFrame(c.keys, c.format)), c.logged == nullptr);
        if (c.logged) {
            // Some cases give just the tail of their message, so the tag, sheet name and frame
            // name are checked separately here.
            EXPECT_TRUE(log.contains("#SPRITE_FRAMES: hostile_Texturedata.plist: frame \"f.png\" "));
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
        }
    }
}

TEST_F(HostileSheetTest, ASheetNamesItsTextureByAPlainNameOnly) {
    gfxtest::ScratchDir scratch("hostile_sheet");
    FileUtils::getInstance().setSearchPaths({scratch.path()});
    // An absolute path, a climb out of the directory and a plain subdirectory are all refused
    // alike.
    for (const char* named : {"/etc/passwd", "../gfx_sheet.png", "sub/x.png"}) {
        SCOPED_TRACE(named);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the sheet is loaded.
        std::ofstream(scratch.file("s.plist"))
            << "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>2"
               "</integer><key>textureFileName</key><string>"
            << named << "</string></dict></dict></plist>";
        // The same file name is rewritten on each pass, so what FileUtils remembers is dropped
        // before the next load.
        FileUtils::getInstance().purgeCachedEntries();
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("s.plist"));
        EXPECT_TRUE(log.contains(std::string("#SPRITE_FRAMES: s.plist: texture name \"") + named +
                                 "\" is not a plain file name; refused"));
    }
}

TEST_F(HostileSheetTest, PngHeadersAreJudgedBeforeDecoding) {
    std::vector<uint8_t> png = encodePng(Image(3, 2));
    // The lambda below writes up to index 23, so an empty encoding has to stop the test here.
    ASSERT_FALSE(png.empty());
    // A PNG starts with an 8-byte signature, then the IHDR length and type, which puts the width
    // at bytes 16 to 19 and the height at 20 to 23, high byte first. 60000 becomes 00 00 EA 60.
    // The chunk's checksum is left as it was, yet the expected message is about the size.
    auto withSize = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> p = png;
        for (int i = 0; i < 4; ++i) {
            p[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            p[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
        }
        return p;
    };
    // The unpatched bytes decode, so the refusals below come from the changed header and not from
    // a bad encoding.
    EXPECT_EQ(decodeImage(png.data(), png.size(), "good.png").width(), 3);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // 8193 is the first width past the limit. The last case keeps 20 bytes, which end after the
    // width and before the height.
    const Case cases[] = {
        {withSize(60000, 60000), "#IMAGE: huge.png: unsupported PNG size 60000x60000 (limit 8192)"},
        {withSize(8193, 1), "#IMAGE: huge.png: unsupported PNG size 8193x1 (limit 8192)"},
        {withSize(0, 5), "#IMAGE: huge.png: unsupported PNG size 0x5"},
        {std::vector<uint8_t>(png.begin(), png.begin() + 20),
         "#IMAGE: huge.png: PNG without its IHDR header chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        EXPECT_TRUE(decodeImage(c.bytes.data(), c.bytes.size(), "huge.png").empty());
        EXPECT_TRUE(log.contains(c.logged));
    }
}
