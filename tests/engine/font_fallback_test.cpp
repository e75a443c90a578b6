// Fallback faces: a character the requested face lacks comes from the first fallback that has
// it, on the same baseline, and the fallback is opened only when a text needs it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Font.h"

using namespace engine;

namespace {
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FallbackFixture : ::testing::Test {
    void SetUp() override {
        setFallbackFontFiles({kCjk});
        Font::purgeCache();
    }
    void TearDown() override {
        setFallbackFontFiles({});
        Font::purgeCache();
    }
    static int inkColumns(const Font& f, const std::string& text) {
        TextLayout l = layoutText(f, {text, 0, 0, TextHAlignment::Left, TextVAlignment::Top});
        auto px = rasterizeText(f, l);
        int cols = 0;
        for (int x = 0; x < l.width; ++x)
            for (int y = 0; y < l.height; ++y)
                if (px[(static_cast<size_t>(y) * l.width + x) * 4 + 3] > 64) {
                    ++cols;
                    break;
                }
        return cols;
    }
};
}  // namespace

TEST_F(FallbackFixture, LatinTextNeverOpensTheFallback) {
    RefPtr<Font> f = Font::get("arial", 20);
    ASSERT_TRUE(f);
    const size_t faces = Font::cachedFaceCount();
    EXPECT_GT(f->measure("Shopping Street"), 0);
    EXPECT_TRUE(f->missingGlyphs("Größe, Привет").empty());
    EXPECT_EQ(Font::cachedFaceCount(), faces);
}

TEST_F(FallbackFixture, MixedTextDrawsFromBothFaces) {
    RefPtr<Font> f = Font::get("Arial-BoldMT", 20);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->hasGlyph(U'商'));
    EXPECT_TRUE(f->missingGlyphs("商店 Shop 100").empty());
    EXPECT_TRUE(f->faceFor(U'商').hasGlyph(U'商'));
    EXPECT_EQ(&f->faceFor(U'S'), f.get());
    // Each Chinese character is about one em wide and all of it is inked, not an empty box.
    const int w = f->measure("商店");
    EXPECT_GE(w, 30);
    EXPECT_LE(w, 44);
    EXPECT_GT(f->measure("Shop 商店"), f->measure("Shop "));
    EXPECT_GE(inkColumns(*f, "商店"), w / 2);
}

TEST_F(FallbackFixture, WithoutAFallbackTheMissingGlyphsAreReported) {
    setFallbackFontFiles({});
    Font::purgeCache();
    RefPtr<Font> f = Font::get("arial", 16);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->missingGlyphs("a商b商\n店"), (std::vector<char32_t>{U'商', U'店'}));
}

TEST(Utf8Decode, ReadsEachLengthAndMarksBadBytes) {
    const std::string s = "a\xC3\xA9\xE5\x95\x86\xF0\x9F\x98\x80\xFF";
    std::vector<char32_t> got;
    for (size_t i = 0; i < s.size();) got.push_back(utf8Decode(s, i));
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', U'é', U'商', U'\U0001F600', 0xFFFD}));
}

// Chinese wraps between characters; punctuation stays with its neighbour, Latin words whole.
TEST_F(FallbackFixture, ChineseWrapsBetweenCharactersKeepingPunctuationInPlace) {
    RefPtr<Font> f = Font::get("Arial-BoldMT", 20);
    ASSERT_TRUE(f);
    struct Case {
        const char* text;
        const char* box;  // the widest text that fits (glyph advances round differently: 2 px slack)
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"一二三四五六七八", "一二三四", {"一二三四", "五六七八"}},
        {"一二三，四五六", "一二三", {"一二", "三，四", "五六"}},  // no comma at a line start
        {"一二三。」四", "一二三", {"一二", "三。」", "四"}},      // nor a run of closers
        {"一二「三四」", "一二三", {"一二", "「三", "四」"}},      // no opening quote at a line end
        {"一二（三四）", "一二三", {"一二", "（三", "四）"}},
        {"一二三!", "一二三", {"一二", "三!"}},  // Latin punctuation too
        {"我爱Trendora World游戏", "我爱Trendora", {"我爱Trendora", "World游戏"}},
        {"价值$[%value]或以上", "价值$[%value]", {"价值$[%value]", "或以上"}},
        {"一二 三四", "一二三", {"一二", "三四"}},  // a space at the break is dropped
    };
    for (const Case& c : cases) {
        const int box = f->measure(c.box) + 2;
        TextLayout l = layoutText(*f, {c.text, box, 0, TextHAlignment::Left, TextVAlignment::Top});
        std::vector<std::string> got;
        for (const auto& line : l.lines) {
            got.push_back(line.text);
            EXPECT_LE(line.width, box) << c.text;
        }
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// Chinese characters behind a bold Latin face are drawn bold too, though the CJK face has no bold.
TEST_F(FallbackFixture, BoldFacesEmboldenTheirFallbackCharacters) {
    auto ink = [](const Font& f, const std::string& text) {
        TextLayout l = layoutText(f, {text, 0, 0, TextHAlignment::Left, TextVAlignment::Top});
        long sum = 0;
        const auto px = rasterizeText(f, l);
        for (size_t i = 3; i < px.size(); i += 4) sum += px[i];
        return sum;
    };
    RefPtr<Font> bold = Font::get("Arial-BoldMT", 40), regular = Font::get("arial", 40);
    ASSERT_TRUE(bold && regular);
    EXPECT_GT(ink(*bold, "商店"), ink(*regular, "商店") * 6 / 5);
    // The regular face's fallback stays regular: the same ink as the CJK face drawn directly.
    RefPtr<Font> cjk = Font::get(kCjk, 40);
    ASSERT_TRUE(cjk);
    EXPECT_EQ(ink(*regular, "商店"), ink(*cjk, "商店"));
}
