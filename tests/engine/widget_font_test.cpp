// Font names, measuring against the Arial metrics Liberation Sans shares, wrapping and alignment.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/TestNames.h"
#include "engine/Font.h"
#include "engine/Log.h"

using namespace engine;

namespace {
// Advance widths in font units (2048 per em) of the Arial family, which Liberation matches.
struct MeasureCase {
    const char* font;
    const char* text;
    int px;
    // Sum of the glyph advances at 2048 units per em. "Hello" in the regular face is 1479 + 1139 +
    // 455 + 455 + 1139 = 4667.
    int units;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it a failing case would be reported as raw bytes.
void PrintTo(const MeasureCase& c, std::ostream* os) {
    *os << c.font << " '" << c.text << "' " << c.px << "px";
}

class FontMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(FontMeasure, MatchesArialMetrics) {
    const MeasureCase& c = GetParam();
    RefPtr<Font> f = Font::get(c.font, c.px);
    ASSERT_TRUE(f);
    // Scales font units to pixels: 4667 * 40 / 2048 = 91.15 for "Hello" at 40 px. The result is
    // fractional, hence the 1.5 px tolerance in the comparison below.
    const double expected = c.units * c.px / 2048.0;
    EXPECT_NEAR(f->measure(c.text), expected, 1.5) << c.font << " '" << c.text << "'";
}

// 4667 is the regular "Hello" sum, 569 the space and 4894 "world", so "Hello world" should come to
// about 197.9 px at 40. The bold "Hello" is 5007 units: about 97.8 px at 40 and twice that at 80,
// which shows that widths scale with the pixel size.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontMeasure,
    ::testing::Values(MeasureCase{"arial", "Hello", 40, 1479 + 1139 + 455 + 455 + 1139},
                      MeasureCase{"Arial", "W", 40, 1933}, MeasureCase{"ArialMT", "iiii", 40, 4 * 455},
                      MeasureCase{"arial", "Hello world", 40, 4667 + 569 + 4894},
                      MeasureCase{"Arial-BoldMT", "Hello", 40, 1479 + 1139 + 569 + 569 + 1251},
                      MeasureCase{"Arial-BoldMT", "Hello", 80, 1479 + 1139 + 569 + 569 + 1251}),
    testnames::ByDescription());

namespace {
// The shared objects the running program itself was linked against (its DT_NEEDED entries).
std::vector<std::string> programNeeds() {
    std::vector<std::string> needs;
    // The callback is a C function pointer, so the lambda cannot capture; the vector travels
    // through the void* argument instead.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
                // p_vaddr is relative to the load address, so dlpi_addr has to be added for a
                // position-independent program. The DT_STRTAB pointer below is used as it stands,
                // which relies on the dynamic loader having relocated that entry in place.
                const auto* dyn =
                    reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                const char* strings = nullptr;
                // The string table is looked up in a pass of its own because the DT_NEEDED entries
                // hold offsets into it and may come before DT_STRTAB. If there is no table, the
                // second pass does not run and nothing is added.
                for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
                for (const ElfW(Dyn)* d = dyn; strings && d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_NEEDED)
                        static_cast<std::vector<std::string>*>(out)->push_back(strings + d->d_un.d_val);
            }
            return 1;  // the first object is the program
        },
        &needs);
    return needs;
}
}  // namespace

// SDL_ttf (and its FreeType, HarfBuzz and GLib) is no start-up dependency: it is opened with the
// first face and serves every face after.
TEST(FontLibrary, SdlTtfIsOpenedWithTheFirstFaceNotAtStart) {
    const std::vector<std::string> needs = programNeeds();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(needs.empty());
    for (const std::string& lib : needs) EXPECT_EQ(lib.find("SDL2_ttf"), std::string::npos) << lib;
    RefPtr<Font> f = Font::get("arial", 20);
    ASSERT_TRUE(f);
    EXPECT_GT(f->measure("Hello"), 0);
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so a non-null
    // result shows that Font::get or measure brought it in, not this call.
    void* loaded = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    // A successful dlopen adds a reference even with RTLD_NOLOAD; this gives it back.
    if (loaded) dlclose(loaded);
}

TEST(FontNames, MapToLiberationFiles) {
    EXPECT_EQ(fontFileForName("Arial-BoldMT"), fontDirectory() + "/LiberationSans-Bold.ttf");
    EXPECT_EQ(fontFileForName("arial"), fontDirectory() + "/LiberationSans-Regular.ttf");
    EXPECT_EQ(fontFileForName("ArialMT"), fontDirectory() + "/LiberationSans-Regular.ttf");
    // A name that already is a font file's name is kept and only gets the directory in front.
    EXPECT_EQ(fontFileForName("LiberationSans-Italic.ttf"), fontDirectory() + "/LiberationSans-Italic.ttf");
}

TEST(FontNames, UnknownNameFallsBackAndLogsOnce) {
    LogCapture capture;
    const std::string regular = fontDirectory() + "/LiberationSans-Regular.ttf";
    EXPECT_EQ(fontFileForName("Papyrus-Fancy"), regular);
    EXPECT_EQ(fontFileForName("Papyrus-Fancy"), regular);
    // Ends in .ttf like the accepted file name in the test above, but must not lead out of the
    // font directory: it resolves to the regular face too.
    EXPECT_EQ(fontFileForName("../../etc/passwd.ttf"), regular);
    int mentions = 0;
    for (auto& line : capture.lines())
        if (line.find("Papyrus-Fancy") != std::string::npos) ++mentions;
    // Two lookups of the same unknown name, one line in the log.
    EXPECT_EQ(mentions, 1);
    EXPECT_TRUE(capture.contains(kMissingResourcePrefix));
}

TEST(FontCache, SharesOneFacePerFileAndPixelSize) {
    RefPtr<Font> a = Font::get("arial", 20), b = Font::get("ArialMT", 20), c = Font::get("arial", 40);
    ASSERT_TRUE(a && b && c);
    // Compares addresses: both names map to the regular file, so at 20 px they must give the same
    // object, while 40 px needs another.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(c->pixelSize(), 40);
}

class TextLayoutTest : public ::testing::Test {
  protected:
    RefPtr<Font> font = Font::get("arial", 40);  // "Hello" 91 px, "world" 106 px, skip 46
    // A boxW of 0 turns wrapping off, and a boxH of 0 lets the lines decide the height.
    TextLayout lay(std::string_view text, int boxW, int boxH = 0, TextHAlignment h = TextHAlignment::Left,
                   TextVAlignment v = TextVAlignment::Top) {
        return layoutText(*font, {text, boxW, boxH, h, v});
    }
    static std::vector<std::string> texts(const TextLayout& l) {
        std::vector<std::string> out;
        for (auto& line : l.lines) out.push_back(line.text);
        return out;
    }
};

TEST_F(TextLayoutTest, SingleLineWithoutBoxIsTheTextsExtent) {
    TextLayout l = lay("Hello", 0);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.width, font->measure("Hello"));
    EXPECT_EQ(l.height, font->lineSkip());
    EXPECT_EQ(l.lines[0].x, 0);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndDropsTheSpaceAtTheBreak) {
    TextLayout l = lay("Hello world, hello", 150);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"Hello", "world,", "hello"}));
    // The width is that of the box, not of the widest line. "Hello world" alone needs about 198
    // px, so the first break falls after "Hello".
    EXPECT_EQ(l.width, 150);
    EXPECT_EQ(l.height, 3 * font->lineSkip());
    EXPECT_EQ(l.lines[1].y, font->lineSkip());
}

TEST_F(TextLayoutTest, KeepsWordsTogetherWhileTheyFit) {
    const int both = font->measure("Hello world");
    EXPECT_EQ(texts(lay("Hello world", both)), (std::vector<std::string>{"Hello world"}));
    // The fit test is inclusive: a box exactly as wide as the text keeps one line, and one pixel
    // less breaks it.
    EXPECT_EQ(texts(lay("Hello world", both - 1)), (std::vector<std::string>{"Hello", "world"}));
}

TEST_F(TextLayoutTest, HardBreaksAWordWiderThanTheBox) {
    // "WW" is 76 px, "WWW" 114.
    EXPECT_EQ(texts(lay("WWWWWWW", 100)), (std::vector<std::string>{"WW", "WW", "WW", "W"}));
    // A box narrower than one letter still makes progress, one letter per line.
    EXPECT_EQ(texts(lay("WWW", 5)), (std::vector<std::string>{"W", "W", "W"}));
}

TEST_F(TextLayoutTest, HonoursNewlinesWithAndWithoutBox) {
    // Two newlines in a row leave an empty line that still counts, so "c" is the fourth line.
    EXPECT_EQ(texts(lay("a\nb\n\nc", 0)), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(texts(lay("Hello world\nx", 150)), (std::vector<std::string>{"Hello", "world", "x"}));
}

TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
    TextLayout l = lay("", 0);
    EXPECT_TRUE(l.lines.empty());
    EXPECT_EQ(l.width, 0);
    EXPECT_EQ(l.height, 0);
    // With no text a box still keeps its width, although there are no lines in it.
    EXPECT_EQ(lay("", 100, 50).width, 100);
}

TEST_F(TextLayoutTest, HorizontalAlignmentOffsets) {
    // With "Hello" at 91 px in the 150 px box, the three offsets are 0, 29 (59 / 2 in integers)
    // and 59.
    const int w = font->measure("Hello");
    EXPECT_EQ(lay("Hello", 150, 0, TextHAlignment::Left).lines[0].x, 0);
    EXPECT_EQ(lay("Hello", 150, 0, TextHAlignment::Center).lines[0].x, (150 - w) / 2);
    EXPECT_EQ(lay("Hello", 150, 0, TextHAlignment::Right).lines[0].x, 150 - w);
    // Without a box, lines align within the widest one.
    TextLayout l = lay("Hello\nWWWW", 0, 0, TextHAlignment::Right);
    EXPECT_EQ(l.width, font->measure("WWWW"));
    EXPECT_EQ(l.lines[0].x, l.width - w);
}

TEST_F(TextLayoutTest, VerticalAlignmentInABoxOfFixedHeight) {
    // y runs downwards from the top of the box. With a skip of 46 the line sits at 0, 77 or 154 in
    // a height of 200.
    const int skip = font->lineSkip();
    EXPECT_EQ(lay("Hello", 150, 200, TextHAlignment::Left, TextVAlignment::Top).lines[0].y, 0);
    EXPECT_EQ(lay("Hello", 150, 200, TextHAlignment::Left, TextVAlignment::Center).lines[0].y,
              (200 - skip) / 2);
    EXPECT_EQ(lay("Hello", 150, 200, TextHAlignment::Left, TextVAlignment::Bottom).lines[0].y, 200 - skip);
    EXPECT_EQ(lay("Hello", 150, 200).height, 200);
}

TEST_F(TextLayoutTest, Utf8IsNeverCutInsideACharacter) {
    TextLayout l = lay("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 50);  // six e-acute
    ASSERT_GT(l.lines.size(), 1u);
    size_t total = 0;
    for (auto& line : l.lines) {
        // The characters here are two bytes long, so an odd byte count would mean a line was cut
        // inside one. The total of 6 below shows that none was lost or doubled at a break.
        EXPECT_EQ(line.text.size() % 2, 0u) << line.text;
        total += utf8Length(line.text);
    }
    EXPECT_EQ(total, 6u);
}

TEST(TextUtf8, CountsAndCutsWholeCharacters) {
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e-acute, euro, emoji
    EXPECT_EQ(utf8Length(s), 4u);
    // The string is 1 + 2 + 3 + 4 = 10 bytes. Two characters take 1 + 2 = 3 bytes, asking for 9
    // stops at the end, and the last character starts at 1 + 2 + 3 = 6.
    EXPECT_EQ(utf8PrefixBytes(s, 2), 3u);
    EXPECT_EQ(utf8PrefixBytes(s, 9), s.size());
    EXPECT_EQ(utf8LastCharStart(s), 6u);
    EXPECT_EQ(utf8Length("\xC3"), 1u);      // truncated sequence
    EXPECT_EQ(utf8Length("\x80\x80"), 2u);  // stray continuation bytes
}

TEST(TextRasterize, WhiteGlyphsInsideTheLineBounds) {
    RefPtr<Font> font = Font::get("Arial-BoldMT", 30);
    TextLayout l = layoutText(*font, {"Hi", 200, 0, TextHAlignment::Right, TextVAlignment::Top});
    std::vector<uint8_t> px = rasterizeText(*font, l);
    // Four bytes per pixel with no padding between rows. The assertion stops the test before the
    // loop could index past a buffer of another size.
    ASSERT_EQ(px.size(), static_cast<size_t>(l.width * l.height * 4));
    int covered = 0, outside = 0;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * l.width + x) * 4];
            // The colour is white even where a pixel is transparent; the glyph shape lives in the
            // alpha byte, which leaves the colour to the tint applied when drawing.
            EXPECT_EQ(p[0], 255);
            if (p[3] > 128) {
                ++covered;
                // The text is right-aligned, so lines[0].x is its left edge. One pixel of slack
                // allows for a glyph reaching slightly over it, and the alpha threshold ignores
                // faint edges.
                if (x < l.lines[0].x - 1) ++outside;
            }
        }
    EXPECT_GT(covered, 50);
    EXPECT_EQ(outside, 0);
}
}  // namespace
