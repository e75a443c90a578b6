// The resource generator: sheet and texture formats read back by the engine, the world
// reader's refusals, the naming helpers, and a few pictures whose pixels matter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "City.h"
#include "Contact.h"
#include "Pack.h"
#include "Plan.h"
#include "Sheet.h"
#include "Sound.h"
#include "World.h"
#include "data/ItemPictures.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace ag = assetgen;

namespace {

// A scratch directory under the build tree, removed when the test ends.
struct TempDir {
    std::string path;
    TempDir() {
        static int n = 0;
        path = std::string(TRENDORA_BUILD_DIR) + "/test-scratch/assetgen_" + std::to_string(getpid()) + "_" +
               std::to_string(n++);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    operator const std::string&() const { return path; }
};

ag::Image solid(int w, int h, int x, int y, int rw, int rh, double r, double g, double b, double a) {
    ag::Image img(w, h);
    cairo_t* cr = cairo_create(img.surface());
    cairo_rectangle(cr, x, y, rw, rh);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface());
    return img;
}

}  // namespace

TEST(AssetgenTexture, EngineDecodesOurPvrCcz) {
    std::vector<uint8_t> rgba(5 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + 3);
    std::vector<uint8_t> file = ag::encodePvrCcz(5, 3, rgba);
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CCZ!");
    engine::Image img = engine::decodeImage(file.data(), file.size(), "test.pvr.ccz");
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.width(), 5);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixels(), rgba);
    // and our own self-check reader agrees
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    std::string err;
    ASSERT_TRUE(ag::decodePvrCcz(file, w, h, back, err)) << err;
    EXPECT_EQ(back, rgba);
}

TEST(AssetgenTexture, SelfCheckRefusesDamagedFiles) {
    std::vector<uint8_t> good = ag::encodePvrCcz(2, 2, std::vector<uint8_t>(16, 9));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badMagic = good, truncated(good.begin(), good.begin() + 20), badLen = good;
    badMagic[0] = 'X';
    badLen[12] = 0x7f;
    for (const Case& c : {Case{"magic", badMagic}, Case{"truncated", truncated}, Case{"length", badLen}}) {
        int w, h;
        std::vector<uint8_t> px;
        std::string err;
        EXPECT_FALSE(ag::decodePvrCcz(c.bytes, w, h, px, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

// Trimmed frames must land where they were drawn: offset + sourceSize describe the whole frame.
// The pack's PNG writer un-premultiplies Cairo's pixels exactly as the engine expects them back:
// half-transparent edges, fully transparent corners, and an opaque picture written as RGB.
TEST(AssetgenTexture, EngineDecodesOurPngs) {
    TempDir dir;
    struct Case {
        const char* what;
        ag::Image image;
    } cases[] = {{"translucent", solid(9, 7, 1, 2, 5, 3, 0.8, 0.3, 0.1, 0.45)},
                 {"opaque", solid(9, 7, 0, 0, 9, 7, 0.2, 0.6, 0.9, 1.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path + "/" + c.what + ".png";
        ASSERT_TRUE(c.image.writePng(path));
        std::vector<uint8_t> file;
        ASSERT_TRUE(ag::readFile(path, file));
        engine::Image back = engine::decodeImage(file.data(), file.size(), path);
        ASSERT_EQ(back.width(), 9);
        ASSERT_EQ(back.height(), 7);
        EXPECT_EQ(back.pixels(), c.image.rgba());
    }
}

TEST(AssetgenSheet, TrimmedFramesKeepTheirPlaceOnTheCanvas) {
    TempDir scratch;
    const std::string& dir = scratch;
    std::vector<ag::SheetFrame> frames;
    frames.push_back({"a.png", solid(40, 60, 5, 30, 10, 20, 1, 0, 0, 1)});
    frames.push_back({"b.png", solid(40, 60, 25, 2, 13, 7, 0, 0, 1, 1)});
    frames.push_back({"empty.png", ag::Image(8, 8)});
    std::string err;
    ASSERT_TRUE(ag::writeSheet(frames, dir + "/s.plist", dir + "/s.pvr.ccz", err)) << err;
    std::vector<ag::SheetFrameInfo> info;
    std::string tex;
    ASSERT_TRUE(ag::readSheetPlist(dir + "/s.plist", info, tex, err)) << err;
    EXPECT_EQ(tex, "s.pvr.ccz");
    ASSERT_EQ(info.size(), 3u);
    std::vector<uint8_t> file;
    ASSERT_TRUE(ag::readFile(dir + "/s.pvr.ccz", file));
    engine::Image img = engine::decodeImage(file.data(), file.size(), "s");
    ASSERT_FALSE(img.empty());
    for (const auto& f : info) {
        if (f.name == "a.png") {
            EXPECT_EQ(f.srcX, 5);
            EXPECT_EQ(f.srcY, 30);
            EXPECT_EQ(f.w, 10);
            EXPECT_EQ(f.h, 20);
            EXPECT_EQ(f.srcW, 40);
            EXPECT_EQ(f.srcH, 60);
            const uint8_t* p = &img.pixels()[(size_t(f.y) * img.width() + f.x) * 4];
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[3], 255);
        }
        if (f.name == "b.png") {
            const uint8_t* p = &img.pixels()[(size_t(f.y + f.h - 1) * img.width() + f.x + f.w - 1) * 4];
            EXPECT_EQ(p[2], 255);
        }
        EXPECT_LE(f.x + f.w, img.width());
        EXPECT_LE(f.y + f.h, img.height());
    }
    // The offset written follows the common convention (trimmed centre minus frame centre, y up).
    std::FILE* fp = std::fopen((dir + "/s.plist").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    std::string xml;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) xml.append(buf, n);
    std::fclose(fp);
    EXPECT_NE(xml.find("<string>{-10,-10}</string>"), std::string::npos);  // a.png: (10-20, 30-40)
    EXPECT_NE(xml.find("<integer>2</integer>"), std::string::npos);
}

// A loose picture's copy in a sheet: whole (a transparent border kept), its edge pixels repeated
// into the gap around it so filtering past its edge reads what the picture's own texture clamps
// to, and listed as a packed file; a plain frame beside it is still trimmed and not listed. A
// tight sheet is only as high as its frames need.
TEST(AssetgenSheet, ExactCopiesArePackedWholeWithTheirEdgesRepeated) {
    std::vector<ag::SheetFrame> frames;
    frames.push_back(
        {"strip.png", solid(30, 12, 0, 0, 30, 9, 0.2, 0.6, 1, 1)});  // 3 clear rows at the bottom
    frames.back().exactCopy = true;
    frames.push_back({"plain.png", solid(40, 60, 5, 30, 10, 20, 1, 0, 0, 1)});
    std::vector<ag::PackedFrame> packed;
    int tw = 0, th = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    ASSERT_TRUE(ag::packFrames(frames, packed, tw, th, rgba, err)) << err;
    EXPECT_EQ(th % 4, 0);
    EXPECT_LT(th, 64) << "a power of two would be 64 high";
    ASSERT_EQ(packed.size(), 2u);
    const ag::PackedFrame& copy = packed[0];
    EXPECT_EQ(copy.w, 30);
    EXPECT_EQ(copy.h, 12);
    EXPECT_EQ(copy.srcX, 0);
    EXPECT_EQ(copy.srcY, 0);
    EXPECT_EQ(packed[1].w, 10) << "plain frames are trimmed";
    const std::vector<uint8_t> src = frames[0].image.rgba();
    auto sheetAt = [&](int x, int y) { return &rgba[(size_t(copy.y + y) * tw + copy.x + x) * 4]; };
    auto srcAt = [&](int x, int y) {
        x = std::clamp(x, 0, 29);
        y = std::clamp(y, 0, 11);
        return &src[(size_t(y) * 30 + x) * 4];
    };
    int wrong = 0;
    for (int y = -1; y <= 12; ++y)
        for (int x = -1; x <= 30; ++x) wrong += std::memcmp(sheetAt(x, y), srcAt(x, y), 4) != 0;
    EXPECT_EQ(wrong, 0) << "the picture and its clamped edge";
    const std::string xml = ag::sheetPlist(packed, tw, th, "s.pvr.ccz");
    const size_t list = xml.find("<key>packedFiles</key>");
    ASSERT_NE(list, std::string::npos);
    const std::string listed = xml.substr(list, xml.find("</array>", list) - list);
    EXPECT_NE(listed.find("<string>strip.png</string>"), std::string::npos);
    EXPECT_EQ(listed.find("plain.png"), std::string::npos);
}

// Frames of many sizes, trimmed ones and exact copies mixed: each lands whole with its own pixels,
// a gap of two pixels from every other frame and the texture's edges, so the pixel around a
// trimmed frame is clear and the one around an exact copy repeats its edge; packing the same
// frames again gives the same texture bytes.
TEST(AssetgenSheet, PackedFramesKeepTheirGapsAndPixelsAndPackTheSameEveryTime) {
    auto makeFrames = [] {
        std::vector<ag::SheetFrame> frames;
        uint32_t s = 12345;
        auto next = [&](int n) {
            s = s * 1664525u + 1013904223u;
            return int((s >> 8) % uint32_t(n));
        };
        for (int i = 0; i < 60; ++i) {
            const int w = 3 + next(70), h = 3 + next(70);
            const double r = (i % 5) / 4.0, g = (i / 5 % 4) / 3.0, b = (i / 20) / 2.0;
            if (i % 3 == 0) {
                frames.push_back({"copy" + std::to_string(i) + ".png", solid(w, h, 0, 0, w, h, r, g, b, 1)});
                frames.back().exactCopy = true;
            } else {
                const int bx = next(5), by = next(5);  // a transparent border to trim
                frames.push_back({"frame" + std::to_string(i) + ".png",
                                  solid(w + bx + 3, h + by + 2, bx, by, w, h, r, g, b, 1)});
            }
        }
        return frames;
    };
    std::vector<ag::SheetFrame> frames = makeFrames();
    std::vector<ag::PackedFrame> packed;
    int tw = 0, th = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    ASSERT_TRUE(ag::packFrames(frames, packed, tw, th, rgba, err)) << err;
    ASSERT_EQ(packed.size(), frames.size());
    auto at = [&](int x, int y) { return &rgba[(size_t(y) * tw + x) * 4]; };
    for (size_t i = 0; i < packed.size(); ++i) {
        const ag::PackedFrame& f = packed[i];
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.name, frames[i].name) << "frames keep their order";
        ASSERT_GE(f.x, 2);
        ASSERT_GE(f.y, 2);
        ASSERT_LE(f.x + f.w + 2, tw);
        ASSERT_LE(f.y + f.h + 2, th);
        for (size_t j = i + 1; j < packed.size(); ++j) {
            const ag::PackedFrame& o = packed[j];
            EXPECT_TRUE(f.x + f.w + 2 <= o.x || o.x + o.w + 2 <= f.x || f.y + f.h + 2 <= o.y ||
                        o.y + o.h + 2 <= f.y)
                << o.name << " is closer than the gap";
        }
        const std::vector<uint8_t> src = frames[i].image.rgba();
        const int sw = frames[i].image.width();
        int wrong = 0, ring = 0;
        for (int y = -1; y <= f.h; ++y)
            for (int x = -1; x <= f.w; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < f.w && y < f.h;
                const uint8_t* sheet = at(f.x + x, f.y + y);
                if (inside || f.exactCopy) {
                    const int cx = std::clamp(x, 0, f.w - 1), cy = std::clamp(y, 0, f.h - 1);
                    wrong += std::memcmp(sheet, &src[(size_t(f.srcY + cy) * sw + f.srcX + cx) * 4], 4) != 0;
                } else {
                    ring += sheet[3] != 0;
                }
            }
        EXPECT_EQ(wrong, 0) << "the frame's pixels" << (f.exactCopy ? " and its repeated edge" : "");
        EXPECT_EQ(ring, 0) << "a trimmed frame has clear pixels around it";
    }
    std::vector<ag::SheetFrame> again = makeFrames();
    std::vector<ag::PackedFrame> packedAgain;
    int tw2 = 0, th2 = 0;
    std::vector<uint8_t> rgba2;
    ASSERT_TRUE(ag::packFrames(again, packedAgain, tw2, th2, rgba2, err)) << err;
    EXPECT_EQ(tw2, tw);
    EXPECT_EQ(th2, th);
    EXPECT_TRUE(rgba2 == rgba);
    EXPECT_TRUE(ag::encodePvrCcz(tw2, th2, rgba2) == ag::encodePvrCcz(tw, th, rgba));
}

// More than one texture holds is refused by name of the problem, not cut short.
TEST(AssetgenSheet, RefusesFramesThatDoNotShareOneTexture) {
    std::vector<ag::SheetFrame> frames;
    for (int i = 0; i < 5; ++i)
        frames.push_back(
            {"big" + std::to_string(i) + ".png", solid(1100, 1100, 0, 0, 1100, 1100, 1, 1, 1, 1)});
    std::vector<ag::PackedFrame> packed;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string err;
    EXPECT_FALSE(ag::packFrames(frames, packed, w, h, rgba, err));
    EXPECT_NE(err.find("5 frames do not fit into one 2048x2048 texture"), std::string::npos) << err;
}

// Each city's street sheet holds every picture its street draws, by the names the street asks for.
TEST(AssetgenSheet, StreetSheetsHoldWhatTheirStreetDraws) {
    ag::World world;
    std::string error;
    ASSERT_TRUE(ag::loadWorld(std::string(TRENDORA_SOURCE_DIR) + "/assets/World.txt", world, error)) << error;
    ag::Plan plan;
    ag::planCities(world, plan);
    for (const ag::WCity& city : world.cities) {
        SCOPED_TRACE(city.name);
        const ag::Job* sheet = nullptr;
        for (const auto& j : plan.jobs())
            if (j.kind == ag::Job::Sheet && j.file == city.name + "Street_Texturedata.plist") sheet = &j;
        ASSERT_NE(sheet, nullptr);
        std::map<std::string, bool> copies;
        for (const auto& f : sheet->frames) copies[f.name] = f.exactCopy;
        for (const std::string& piece :
             ItemPictures::streetSheetPieces(city.name, city.numNPCTypes, city.numNPCFrames)) {
            ASSERT_TRUE(copies.count(piece)) << piece;
            // Loose pictures are copied whole; frames of other sheets packed as there.
            EXPECT_EQ(copies[piece], plan.has(piece)) << piece;
        }
    }
}

// The engine's frame cache reads our sheet as the game will: at content scale 2 a frame trimmed
// out of a 40 x 60 pixel canvas is a 20 x 30 point picture whose trimmed quad sits where it was
// drawn (this is what keeps worn frames on the body).
TEST(AssetgenSheet, EngineFrameCachePlacesTrimmedFramesWhereTheyWereDrawn) {
    TempDir scratch;
    const std::string& dir = scratch;
    std::vector<ag::SheetFrame> frames;
    frames.push_back({"worn.png", solid(40, 60, 6, 30, 10, 20, 1, 0, 0, 1)});
    std::string err;
    ASSERT_TRUE(ag::writeSheet(frames, dir + "/worn.plist", dir + "/worn.pvr.ccz", err)) << err;
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> savedPaths = files.getSearchPaths();
    files.setSearchPaths({dir});
    files.purgeCachedEntries();
    engine::Director::getInstance().setContentScaleFactor(2);
    auto& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("worn.plist"));
    ASSERT_TRUE(cache.hasSpriteFrame("worn.png"));
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("worn.png");
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 20);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 30);
    // drawn at x 6..16 px, y 30..50 px from the top: 3 points from the left, 5 from the bottom
    engine::Vec2 off = sprite->getOffsetPosition();
    EXPECT_FLOAT_EQ(off.x, 3);
    EXPECT_FLOAT_EQ(off.y, 5);
    cache.removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Director::getInstance().setContentScaleFactor(1);
    files.setSearchPaths(savedPaths);
    files.purgeCachedEntries();
}

TEST(AssetgenSheet, RefusesFramesLargerThanATexture) {
    std::vector<ag::SheetFrame> frames;
    frames.push_back({"huge.png", solid(2100, 10, 0, 0, 2100, 10, 1, 1, 1, 1)});
    std::vector<ag::PackedFrame> packed;
    int w, h;
    std::vector<uint8_t> rgba;
    std::string err;
    EXPECT_FALSE(ag::packFrames(frames, packed, w, h, rgba, err));
    EXPECT_NE(err.find("huge.png"), std::string::npos);
}

TEST(AssetgenWorld, RefusesMissingRequiredKeysNamingTheCulprit) {
    auto world = [](const std::string& city, const std::string& shop, const std::string& item) {
        return "<plist><dict><key>cities</key><array><dict>" + city + "<key>cityShops</key><array><dict>" +
               shop + "<key>shopItems</key><array><dict>" + item +
               "</dict></array></dict></array></dict></array></dict></plist>";
    };
    const std::string city =
        "<key>name</key><string>Paris</string><key>streetBkrdGraphic</key><string>p.png</string>"
        "<key>musicfile</key><string>paris</string>";
    const std::string shop =
        "<key>name</key><string>Belle</string><key>graphic</key><string>g.png</string>"
        "<key>background</key><string>b.png</string>";
    const std::string item =
        "<key>name</key><string>Paris_belle_Item01</string><key>type</key><string>5</string>"
        "<key>buyCost</key><string>10</string>";
    struct Case {
        std::string xml;
        std::vector<std::string> mentions;
    };
    std::vector<Case> cases = {
        {world(city, shop, item), {}},
        {world("<key>name</key><string>Paris</string><key>musicfile</key><string>m</string>", shop, item),
         {"Paris", "streetBkrdGraphic"}},
        {world(city, "<key>name</key><string>Belle</string><key>graphic</key><string>g.png</string>", item),
         {"Paris", "Belle", "background"}},
        {world(city, shop,
               "<key>name</key><string>Paris_belle_Item01</string><key>type</key><string>5</string>"),
         {"Belle", "Paris_belle_Item01", "buyCost"}},
        {"<plist><dict><key>nothing</key><string/></dict></plist>", {"cities"}},
        {"<plist><dict><key>cities", {"XML"}},
    };
    for (const Case& c : cases) {
        ag::World w;
        std::string err;
        bool ok = ag::parseWorld(c.xml, w, err);
        EXPECT_EQ(ok, c.mentions.empty()) << c.xml;
        for (const std::string& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
    }
}

TEST(AssetgenWorld, ReadsOptionalKeysWithTheirDefaults) {
    std::string xml =
        "<plist><dict><key>cities</key><array><dict><key>name</key><string>Rio</string>"
        "<key>streetBkrdGraphic</key><string>r.png</string><key>musicfile</key><string>rio</string>"
        "<key>numNPCTypes</key><integer>3</integer><key>cityShops</key><array>"
        "<dict><key>name</key><string>Job</string><key>graphic</key><string>j.png</string>"
        "<key>background</key><string>ji.png</string><key>shoptype</key><string>1</string>"
        "<key>colour</key><string></string></dict>"
        "<dict><key>name</key><string>S</string><key>graphic</key><string>s.png</string>"
        "<key>background</key><string>si.png</string><key>colour</key><string>0xF49AC1</string>"
        "<key>stylesPerItem</key><string></string><key>shopItems</key><array/></dict>"
        "</array></dict></array></dict></plist>";
    ag::World w;
    std::string err;
    ASSERT_TRUE(ag::parseWorld(xml, w, err)) << err;
    ASSERT_EQ(w.cities.size(), 1u);
    EXPECT_EQ(w.cities[0].numNPCTypes, 3);
    ASSERT_EQ(w.cities[0].shops.size(), 2u);
    EXPECT_EQ(w.cities[0].shops[0].shoptype, 1);  // a job shop needs no items
    EXPECT_EQ(w.cities[0].shops[0].colour, 0u);
    EXPECT_EQ(w.cities[0].shops[1].colour, 0xF49AC1u);
    EXPECT_EQ(w.cities[0].shops[1].stylesPerItem, 4);
}

// A world file cannot make the generator write outside the pack: names with directories are
// refused with a warning, and the rest of the city is still planned.
TEST(AssetgenNames, RefusesNamesThatAreNotPlainFileNames) {
    for (const char* bad : {"../evil.png", "/etc/x.png", "a/b.png", ".hidden.png", "", "tab\there.png"})
        EXPECT_FALSE(ag::isSafeFileName(bad)) << bad;
    for (const char* good : {"Paris_belle.png", "Let's \"Carnival\".png", "Newyork_t-shirt_style_01.png"})
        EXPECT_TRUE(ag::isSafeFileName(good)) << good;
    ag::World world;
    ag::WCity city;
    city.name = "Paris";
    city.streetBkrdGraphic = "../../outside.png";
    city.musicfile = "paris";
    ag::WShop shop;
    shop.name = "Belle";
    shop.graphic = "Paris_belle.png";
    shop.background = "sub/dir.png";
    city.shops.push_back(shop);
    world.cities.push_back(city);
    ag::Plan plan;
    ag::planCities(world, plan);
    EXPECT_FALSE(plan.has("../../outside.png"));
    EXPECT_FALSE(plan.has("sub/dir.png"));
    EXPECT_EQ(plan.refused().size(), 2u);
    EXPECT_TRUE(plan.has("logo_Paris_belle.png"));
    EXPECT_TRUE(plan.hasFrame("Paris_belle.png"));
    for (const auto& j : plan.jobs()) EXPECT_TRUE(ag::isSafeFileName(j.file)) << j.file;
}

TEST(AssetgenNames, StyleAndDesignNumbers) {
    EXPECT_EQ(ag::styleSuffix(1), "Colour01");
    EXPECT_EQ(ag::styleSuffix(9), "Colour09");
    EXPECT_EQ(ag::styleSuffix(10), "Colour010");
    EXPECT_EQ(ag::twoDigits(9), "09");
    EXPECT_EQ(ag::twoDigits(25), "25");
    EXPECT_TRUE(ag::isTeeShirt("Newyork_t-shirt_style_04"));
    EXPECT_FALSE(ag::isTeeShirt("Newyork_t-shirt_style_05"));
}

TEST(AssetgenPictures, ColourWheelIsOpaqueWhereverAColourMayBePicked) {
    ag::World world;
    ag::Plan plan;
    ag::planUi(world, plan);
    const ag::Job* wheel = nullptr;
    for (const auto& j : plan.jobs())
        if (j.file == "tshirt_colours.png") wheel = &j;
    ASSERT_NE(wheel, nullptr);
    ag::Image img = ag::render(wheel->w, wheel->h, wheel->paint);
    std::vector<uint8_t> px = img.rgba();
    double c = img.width() / 2.0, r = img.width() / 2.0 - 1.5;
    int inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (std::hypot(x + 0.5 - c, y + 0.5 - c) < r) {
                ++inside;
                ASSERT_EQ(px[(size_t(y) * img.width() + x) * 4 + 3], 255) << x << "," << y;
            }
    EXPECT_GT(inside, 30000);
}

// The street's ground strip covers what is behind it: a row left partly see-through where two
// bands meet between pixels (the street lowers Tokyo's strip by a fraction of a pixel) lets the
// backdrop through as a faint line and makes every copy of the strip blend.
TEST(AssetgenPictures, StreetStripsAreOpaqueThroughout) {
    for (const char* city : {"Paris", "Newyork", "Hawaii", "Milan", "Tokyo", "Rio", "Hollywood", "Xmas"}) {
        SCOPED_TRACE(city);
        const ag::CityTheme theme = ag::cityTheme(city);
        const double h = ag::streetStripHeight(city);
        ag::Image img = ag::render(256, h, [&](cairo_t* cr) { ag::paintStreetStrip(cr, theme, 256, h); });
        const std::vector<uint8_t> px = img.rgba();
        int seeThroughRows = 0;
        for (int y = 0; y < img.height(); ++y) {
            bool seeThrough = false;
            for (int x = 0; x < img.width(); ++x)
                seeThrough |= px[(size_t(y) * img.width() + x) * 4 + 3] != 255;
            seeThroughRows += seeThrough;
        }
        EXPECT_EQ(seeThroughRows, 0);
    }
}

TEST(AssetgenPictures, WornFramesShareTheBodyCanvas) {
    ag::World world;
    ag::WCity city;
    city.name = "Paris";
    city.streetBkrdGraphic = "p.png";
    city.musicfile = "paris";
    ag::WShop shop;
    shop.name = "Belle";
    shop.graphic = "g.png";
    shop.background = "b.png";
    shop.stylesPerItem = 2;
    shop.items.push_back({"Paris_belle_Item01", 5, 10, 0, {}});
    shop.items.push_back({"Hawaii_aloha_Item02", 0, 10, 1, {}});  // has a back part
    city.shops.push_back(shop);
    world.cities.push_back(city);
    ag::Plan plan;
    ag::planAvatar(plan);
    ag::planItems(world, {}, plan);
    EXPECT_TRUE(plan.hasFrame("Hawaii_aloha_Item02_Colour02_Back.png"));
    EXPECT_TRUE(plan.hasFrame("Paris_belle_Item01_Colour02_shop.png"));
    EXPECT_FALSE(plan.hasFrame("Paris_belle_Item01_Colour03.png"));
    double bodyW = 0, bodyH = 0;
    for (const auto& j : plan.jobs())
        if (j.file == "charcreate_body01.png") bodyW = j.w, bodyH = j.h;
    ASSERT_GT(bodyW, 0);
    for (const auto& j : plan.jobs()) {
        if (j.kind != ag::Job::Sheet || j.file != "Paris_belle_Item01_Texturedata.plist") continue;
        // shop frames share the worn texture unless the shop owns a shop texture
        ASSERT_EQ(j.extraPlists.size(), 1u);
        EXPECT_EQ(j.extraPlists[0], "Paris_belle_Item01_Texturedata_shop.plist");
        for (const auto& f : j.frames)
            if (f.plist == 0) {
                EXPECT_EQ(f.w, bodyW) << f.name;
                EXPECT_EQ(f.h, bodyH) << f.name;
            }
    }
}

TEST(AssetgenSound, MusicLoopsAndEncodes) {
    std::vector<float> m = ag::synthMusic("paris", "street");
    ASSERT_GT(m.size(), 22050u * 3);
    float peak = 0;
    for (float s : m) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);
    std::vector<uint8_t> ogg;
    ASSERT_TRUE(ag::encodeOgg(m, 22050, ogg));
    ASSERT_GT(ogg.size(), 1000u);
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
    std::vector<float> click = ag::synthEffect("menu_press.wav");
    EXPECT_LT(click.size(), 22050u);  // short and friendly
}

// Free-standing street props must fit their canvas: paint touching an edge means a cut crown or
// frond (the street shows it as a straight edge). The lamp post stands on the bottom edge and
// the trees grow from it, so only the other three edges count.
TEST(AssetgenPictures, StreetTreesAndLampPostsAreNotCutByTheirCanvas) {
    ag::World world;
    std::string error;
    ASSERT_TRUE(ag::loadWorld(std::string(TRENDORA_SOURCE_DIR) + "/assets/World.txt", world, error)) << error;
    ag::Plan plan;
    ag::planCities(world, plan);
    int checked = 0;
    for (const auto& j : plan.jobs()) {
        if (j.kind != ag::Job::Sheet || j.file.find("Street_Texturedata.plist") == std::string::npos)
            continue;
        for (const auto& f : j.frames) {
            if (f.name != "tree1.png" && f.name != "tree2.png" && f.name != "lamppost.png") continue;
            ++checked;
            ag::Image img = ag::render(f.w, f.h, f.paint);
            std::vector<uint8_t> px = img.rgba();
            auto alpha = [&](int x, int y) { return px[(size_t(y) * img.width() + x) * 4 + 3]; };
            int touching = 0;
            for (int x = 0; x < img.width(); ++x) touching += alpha(x, 0) > 40;
            for (int y = 0; y < img.height(); ++y)
                touching += (alpha(0, y) > 40) + (alpha(img.width() - 1, y) > 40);
            EXPECT_EQ(touching, 0) << j.file << " " << f.name;
        }
    }
    EXPECT_EQ(checked, 3 * static_cast<int>(world.cities.size()));
}

// A sheet of packed copies holds each planned picture byte for byte, untrimmed, with its edge
// repeated one pixel outwards (what a picture of its own gives a filter reaching past it), and
// lists them as packedFiles; the same plan writes the same bytes again.
TEST(AssetgenSheet, PackedCopiesAreTheLoosePicturesExactly) {
    auto plan = [] {
        ag::Plan p;
        p.png("edge.png", 10, 6, [](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 10, 6);
            cairo_set_source_rgba(cr, 0.9, 0.2, 0.4, 1);
            cairo_fill(cr);
            cairo_rectangle(cr, 0, 0, 3, 6);
            cairo_set_source_rgba(cr, 0.1, 0.7, 0.3, 0.5);
            cairo_fill(cr);
        });
        p.png("margin.png", 8, 8, [](cairo_t* cr) {
            cairo_arc(cr, 4, 4, 2, 0, 6.3);
            cairo_set_source_rgba(cr, 0.2, 0.3, 0.9, 0.8);
            cairo_fill(cr);
        });
        EXPECT_TRUE(p.packedSheet("p.plist", "p.pvr.ccz", {"edge.png", "margin.png"}));
        EXPECT_FALSE(p.packedSheet("q.plist", "q.pvr.ccz", {"unplanned.png"}));
        return p;
    };
    TempDir one, two;
    std::string err;
    ASSERT_TRUE(ag::runPlan(plan(), one, 2, err)) << err;
    ASSERT_TRUE(ag::runPlan(plan(), two, 1, err)) << err;
    for (const char* f : {"p.plist", "p.pvr.ccz"}) {
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(ag::readFile(one.path + "/" + f, a) && ag::readFile(two.path + "/" + f, b));
        EXPECT_EQ(a, b) << f << " differs between two runs";
    }

    auto decode = [](const std::string& path) {
        std::vector<uint8_t> bytes;
        ag::readFile(path, bytes);
        return engine::decodeImage(bytes.data(), bytes.size(), path);
    };
    engine::Image sheet = decode(one.path + "/p.pvr.ccz");
    ASSERT_FALSE(sheet.empty());
    std::vector<ag::SheetFrameInfo> info;
    std::string tex;
    ASSERT_TRUE(ag::readSheetPlist(one.path + "/p.plist", info, tex, err)) << err;
    ASSERT_EQ(info.size(), 2u);
    for (const auto& f : info) {
        SCOPED_TRACE(f.name);
        engine::Image loose = decode(one.path + "/" + f.name);
        ASSERT_EQ(f.w, loose.width()) << "untrimmed";
        ASSERT_EQ(f.h, loose.height());
        EXPECT_EQ(f.srcX, 0);
        EXPECT_EQ(f.srcY, 0);
        int differing = 0;
        for (int y = -1; y <= f.h; ++y)
            for (int x = -1; x <= f.w; ++x) {
                const int lx = std::clamp(x, 0, f.w - 1), ly = std::clamp(y, 0, f.h - 1);
                differing += sheet.pixelAt(f.x + x, f.y + y) != loose.pixelAt(lx, ly);
            }
        EXPECT_EQ(differing, 0);
    }
    std::vector<uint8_t> xml;
    ASSERT_TRUE(ag::readFile(one.path + "/p.plist", xml));
    const std::string text(xml.begin(), xml.end());
    EXPECT_NE(text.find("<key>packedFiles</key>\n\t\t<array>\n\t\t\t<string>edge.png</string>\n\t\t\t<string>"
                        "margin.png</string>"),
              std::string::npos);
}
