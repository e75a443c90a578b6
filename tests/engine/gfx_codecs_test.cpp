// PVR (v2, v3), CCZ and PNG reading and writing, and what happens to broken files.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "../support/TestNames.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "gfx_test_support.h"

using namespace engine;

namespace {

// A 4x3 picture with every channel varied, so swapped channels or rows show.
Image testPicture() {
    Image img(4, 3);
    // Pixels are 0xRRGGBBAA. At (1, 2) this gives red 80, green 240, blue 195 and alpha 155, or
    // 0x50F0C39B. Column 3 has alpha 0 but keeps its colour, 0xF0004B00 at (3, 0), so a codec that
    // drops the colour of fully transparent pixels fails the exact comparisons.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y,
                         (uint32_t(x * 80) << 24) | (uint32_t(y * 120) << 16) |
                             (uint32_t(255 - x * 60) << 8) | uint32_t(x == 3 ? 0 : 255 - y * 50));
    return img;
}

struct FormatCase {
    PixelFormat format;
    int version;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << pixelFormatName(c.format) << " v" << c.version;
}

class PvrRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PvrRoundTrip, DecodesWhatWasEncodedInTheFormat) {
    const auto [format, version] = GetParam();
    Image original = testPicture();
    Image expected = original;
    // The narrow formats lose bits, so the decoded pixels are compared with a quantised copy. The
    // encoder itself gets the full-precision original, so its conversion has to agree with
    // quantise().
    expected.quantise(format);

    std::vector<uint8_t> pvr = encodePvr(original, format, version);
    // The bare PVR and its CCZ wrapping go in under one file name, so the decoder has to tell them
    // apart by content and give the same pixels for both.
    for (const auto& file : {pvr, encodeCcz(pvr)}) {
        Image decoded = decodeImage(file.data(), file.size(), "round.pvr");
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.width(), 4);
        EXPECT_EQ(decoded.height(), 3);
        EXPECT_EQ(decoded.sourceFormat(), format);
        EXPECT_EQ(decoded.pixels(), expected.pixels()) << pixelFormatName(format) << " v" << version;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllFormats, PvrRoundTrip,
    ::testing::Values(FormatCase{PixelFormat::RGBA8888, 2}, FormatCase{PixelFormat::RGBA4444, 2},
                      FormatCase{PixelFormat::RGB565, 2}, FormatCase{PixelFormat::A8, 2},
                      FormatCase{PixelFormat::RGBA8888, 3}, FormatCase{PixelFormat::RGBA4444, 3},
                      FormatCase{PixelFormat::RGB565, 3}, FormatCase{PixelFormat::A8, 3}),
    testnames::ByDescription());

void put32(std::vector<uint8_t>& v, uint32_t x) {
    // Low byte first: put32(v, 0x03525650) appends 50 56 52 03, which is the text "PVR" and a 3.
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Headers written byte by byte, independent of our encoder, with one pixel of each kind.
TEST(PvrDecode, ReadsHandWrittenV3Headers) {
    // Each case has the 64-bit format code, one pixel's bytes as stored and the 0xRRGGBBAA value
    // wanted. Packed pixels are little-endian, and narrow channels widen to the full range: bytes
    // 34 12 form 0x1234, whose nibbles double to 11, 22, 33, 44. The alpha-only pixel 0x80 comes
    // back as white with that alpha.
    struct Case {
        uint64_t format;
        std::vector<uint8_t> pixel;
        uint32_t expected;
    } cases[] = {
        {0x0808080861626772ull, {10, 20, 30, 40}, 0x0A141E28},
        {0x0404040461626772ull, {0x34, 0x12}, 0x11223344},  // 0x1234: r=1 g=2 b=3 a=4
        {0x0005060500626772ull, {0x00, 0xF8}, 0xFF0000FF},  // pure red
        {0x0005060500626772ull, {0xE0, 0x07}, 0x00FF00FF},  // pure green
        {0x0000000800000061ull, {0x80}, 0xFFFFFF80},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        put32(f, 0x03525650);
        put32(f, 0);
        put32(f, uint32_t(c.format));
        put32(f, uint32_t(c.format >> 32));
        put32(f, 0);
        put32(f, 0);
        put32(f, 1);  // height
        put32(f, 1);  // width
        put32(f, 1);
        put32(f, 1);
        put32(f, 1);
        put32(f, 1);
        put32(f, 5);  // metadata to skip
        // The header is 13 words, 52 bytes, so the pixel starts at byte 57. The odd metadata
        // length catches a decoder that ignores the field or rounds it up.
        f.insert(f.end(), {'M', 'E', 'T', 'A', '!'});
        f.insert(f.end(), c.pixel.begin(), c.pixel.end());
        Image img = decodePvr(f.data(), f.size(), "hand.pvr");
        ASSERT_FALSE(img.empty());
        EXPECT_EQ(img.pixelAt(0, 0), c.expected) << std::hex << c.format;
    }
}

TEST(PvrDecode, V3PremultipliedFlagIsReported) {
    Image img = testPicture();
    img.premultiply();
    std::vector<uint8_t> f = encodePvr(img, PixelFormat::RGBA8888, 3);
    EXPECT_TRUE(decodePvr(f.data(), f.size(), "p.pvr").premultipliedAlpha());
    img.setPremultipliedAlpha(false);
    f = encodePvr(img, PixelFormat::RGBA8888, 3);
    EXPECT_FALSE(decodePvr(f.data(), f.size(), "p.pvr").premultipliedAlpha());
}

TEST(PvrDecode, V2AlphaModeFollowsTheGameDeclaration) {
    std::vector<uint8_t> f = encodePvr(testPicture(), PixelFormat::RGBA8888, 2);
    setPvrV2HasPremultipliedAlpha(true);
    EXPECT_TRUE(decodePvr(f.data(), f.size(), "v2.pvr").premultipliedAlpha());
    // The same bytes are decoded again, so just the setting can change the answer. It is held
    // outside the image and outlives the test, and this last call leaves it false for whatever
    // runs next.
    setPvrV2HasPremultipliedAlpha(false);
    EXPECT_FALSE(decodePvr(f.data(), f.size(), "v2.pvr").premultipliedAlpha());
}

// Every prefix of a valid file is refused cleanly (the sanitizer build catches over-reads).
TEST(BrokenPictures, EveryTruncationIsRefusedWithTheFileNamed) {
    std::vector<uint8_t> pvr3 = encodePvr(testPicture(), PixelFormat::RGBA4444, 3);
    std::vector<uint8_t> pvr2 = encodePvr(testPicture(), PixelFormat::RGB565, 2);
    std::vector<uint8_t> ccz = encodeCcz(encodePvr(testPicture(), PixelFormat::RGBA8888, 3));
    std::vector<uint8_t> png = encodePng(testPicture());
    for (const auto* file : {&pvr3, &pvr2, &ccz}) {
        // The upper bound leaves out the complete file, which is valid. At n = 0 the vector is
        // empty and data() may be null, so the size has to be checked before any byte is read.
        for (size_t n = 0; n < file->size(); ++n) {
            LogCapture log;
            std::vector<uint8_t> cut(file->begin(), file->begin() + n);  // exact-size heap block
            Image img = decodeImage(cut.data(), cut.size(), "cut.pvr.ccz");
            EXPECT_TRUE(img.empty()) << "prefix " << n;
            EXPECT_TRUE(log.contains("cut.pvr.ccz")) << "prefix " << n;
        }
    }
    // A cut PNG must not crash, and a refusal names the file.
    for (size_t n = 0; n + 12 < png.size(); ++n) {
        // The last 12 bytes of a PNG are the empty IEND chunk: length, type and CRC. The loop's
        // bound makes the longest prefix 13 bytes short, so every cut reaches into what comes
        // before IEND.
        LogCapture log;
        std::vector<uint8_t> cut(png.begin(), png.begin() + n);
        // Unlike the loop above, this one accepts a picture that decodes from a cut file; just a
        // refusal has to be logged.
        if (decodeImage(cut.data(), cut.size(), "cut.png").empty()) {
            EXPECT_TRUE(log.contains("cut.png")) << n;
        }
    }
}

TEST(BrokenPictures, InconsistentHeadersAreRefused) {
    std::vector<uint8_t> pvr = encodePvr(testPicture(), PixelFormat::RGBA8888, 3);
    // Each damage function changes one header field of a valid v3 file. The width becomes
    // 0x7FFFFFFF, the largest value that stays positive as a signed 32-bit int. The metadata size
    // at byte 48 becomes 0xFFFFFFFF; added to the 52-byte header in 32 bits it would wrap to 51
    // and seem to fit. Byte 8 starts the format code, and reversing the first four bytes gives the
    // marker as a big-endian writer would store it.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* logged;
    } cases[] = {
        {"huge width", [](auto& f) { f[28] = 0xFF, f[29] = 0xFF, f[30] = 0xFF, f[31] = 0x7F; },
         "unsupported PVR size"},
        {"zero height", [](auto& f) { std::memset(&f[24], 0, 4); }, "unsupported PVR size"},
        {"metadata past end", [](auto& f) { f[48] = 0xFF, f[49] = 0xFF, f[50] = 0xFF, f[51] = 0xFF; },
         "metadata"},
        {"unknown format", [](auto& f) { f[8] = 'x'; }, "unsupported PVR v3 pixel format"},
        {"big-endian", [](auto& f) { std::reverse(f.begin(), f.begin() + 4); }, "big-endian"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = pvr;
        c.damage(f);
        LogCapture log;
        EXPECT_TRUE(decodePvr(f.data(), f.size(), "bad.pvr").empty()) << c.what;
        // The message is checked as well as the refusal, as a file turned down for another reason
        // would also come back empty.
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
    }
}

TEST(BrokenPictures, CczHeaderLiesAreCaught) {
    std::vector<uint8_t> payload = encodePvr(testPicture(), PixelFormat::RGBA8888, 3);
    std::vector<uint8_t> ccz = encodeCcz(payload);
    // Overwrites the uncompressed length at bytes 12 to 15, high byte first, unlike the
    // little-endian PVR fields: 0xFFFFFFF0 is stored as FF FF FF F0. The compressed data stays
    // intact.
    auto withLength = [&](uint32_t len) {
        std::vector<uint8_t> f = ccz;
        for (int i = 0; i < 4; ++i) f[12 + i] = uint8_t(len >> (8 * (3 - i)));
        return f;
    };
    // The first two lengths are off by one and by seven bytes, so the lie shows when the inflated
    // size is compared with the header. The other two are refused as implausible in themselves.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* logged;
    } cases[] = {
        {"length too short", withLength(uint32_t(payload.size() - 1)), "longer than its header says"},
        {"length too long", withLength(uint32_t(payload.size() + 7)), "shorter than its header says"},
        {"absurd length", withLength(0xFFFFFFF0u), "implausible CCZ length"},
        {"zero length", withLength(0), "implausible CCZ length"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        bool ok = true;
        EXPECT_TRUE(inflateCcz(c.file.data(), c.file.size(), "x.pvr.ccz", ok).empty()) << c.what;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
    }
    std::vector<uint8_t> f = ccz;
    // Low byte of the big-endian compression type, hence the 1 in the message looked for.
    f[5] = 1;  // bzip2
    LogCapture log;
    bool ok = true;
    inflateCcz(f.data(), f.size(), "x.pvr.ccz", ok);
    EXPECT_TRUE(log.contains("compression type 1"));
    // Back to the intact file first, or the type set above would cause the refusal instead. The
    // 16-byte header ends before byte 20, so the flipped bits fall in the compressed stream.
    f = ccz;
    f[20] ^= 0x55;  // damaged deflate stream
    EXPECT_TRUE(decodeImage(f.data(), f.size(), "x.pvr.ccz").empty());
}

TEST(Png, EncodesAndDecodesExactly) {
    Image img = testPicture();
    std::vector<uint8_t> png = encodePng(img);
    EXPECT_EQ(sniffImageKind(png.data(), png.size()), ImageFileKind::Png);
    Image back = decodeImage(png.data(), png.size(), "t.png");
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.pixels(), img.pixels());
}

// Both row filters and both colour types (an opaque picture is written as RGB) give back the
// same pixels; the opaque case also checks the rows of a wider picture line up after the
// channel is dropped.
TEST(Png, EveryFilterAndColourTypeRoundTrips) {
    Image opaque(37, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            opaque.setPixel(
                x, y, (uint32_t(x * 7) << 24) | (uint32_t(y * 50) << 16) | (uint32_t(x ^ y) << 8) | 0xFF);
    struct Case {
        const char* what;
        Image picture;
        uint8_t colourType;
    } cases[] = {{"translucent", testPicture(), 6}, {"opaque", opaque, 2}};
    for (const Case& c : cases) {
        for (PngRowFilter filter : {PngRowFilter::Adaptive, PngRowFilter::None}) {
            SCOPED_TRACE(std::string(c.what) +
                         (filter == PngRowFilter::None ? ", unfiltered" : ", adaptive"));
            std::vector<uint8_t> png = encodePng(c.picture, 3, filter);
            // Byte 25 is the IHDR colour type: 8 signature bytes, 4 of length, 4 of type, 8 of
            // width and height and 1 of bit depth come before it. In PNG, 6 means RGBA and 2 means
            // RGB. The size check keeps the index in range.
            ASSERT_GT(png.size(), 26u);
            EXPECT_EQ(png[25], c.colourType);
            Image back = decodeImage(png.data(), png.size(), "t.png");
            ASSERT_EQ(back.width(), c.picture.width());
            EXPECT_EQ(back.pixels(), c.picture.pixels());
        }
    }
}

// A damaged byte anywhere in the compressed rows is refused by the chunk's CRC, with the file
// named.
TEST(Png, ADamagedByteInThePixelDataIsRefused) {
    std::vector<uint8_t> png = encodePng(testPicture());
    const size_t idat = 8 + 25;  // the signature, then IHDR's length, type, 13 bytes and CRC
    // Stops the test if another chunk comes between IHDR and IDAT, as the offsets below would then
    // point at the wrong bytes.
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const size_t length =
        size_t(png[idat]) << 24 | size_t(png[idat + 1]) << 16 | size_t(png[idat + 2]) << 8 | png[idat + 3];
    // Covers the data of this chunk, from after the length and type up to its CRC. Each pass flips
    // one bit in a fresh copy, and CRC-32 detects any single-bit change.
    for (size_t at = idat + 8; at < idat + 8 + length; ++at) {
        std::vector<uint8_t> bad = png;
        bad[at] ^= 0x20;
        LogCapture log;
        EXPECT_TRUE(decodeImage(bad.data(), bad.size(), "bad.png").empty()) << "byte " << at;
        EXPECT_TRUE(log.contains("bad.png")) << "byte " << at;
    }
}

// Files in the narrower colour types other tools write are widened to 8-bit RGBA exactly.
TEST(Png, EveryColourTypeDecodesToTheSameRgba) {
    const uint8_t gray[] = {0, 90, 255};
    const uint8_t grayAlpha[] = {0, 255, 90, 128, 255, 0};
    const uint8_t rgb[] = {255, 0, 0, 0, 200, 10, 30, 60, 90};
    // Out of order, so returning the palette entries in sequence would fail: index 2 gives the
    // transparent entry 0x00000000, 0 gives 0x0A141EFF and 1 gives 0xC8643280.
    const uint8_t indices[] = {2, 0, 1};
    const uint8_t palette[] = {10, 20, 30, 255, 200, 100, 50, 128, 0, 0, 0, 0};  // RGBA entries
    struct Case {
        const char* what;
        png_uint_32 format;
        const uint8_t* pixels;
        const uint8_t* colourmap;
        int entries;
        uint32_t expected[3];  // 0xRRGGBBAA
    } cases[] = {
        {"gray", PNG_FORMAT_GRAY, gray, nullptr, 0, {0x000000FF, 0x5A5A5AFF, 0xFFFFFFFF}},
        {"gray with alpha", PNG_FORMAT_GA, grayAlpha, nullptr, 0, {0x000000FF, 0x5A5A5A80, 0xFFFFFF00}},
        {"rgb", PNG_FORMAT_RGB, rgb, nullptr, 0, {0xFF0000FF, 0x00C80AFF, 0x1E3C5AFF}},
        {"palette with transparency",
         PNG_FORMAT_RGBA_COLORMAP,
         indices,
         palette,
         3,
         {0x00000000, 0x0A141EFF, 0xC8643280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 3;
        image.height = 1;
        image.format = c.format;
        image.colormap_entries = static_cast<png_uint_32>(c.entries);
        png_alloc_size_t size = 0;
        // A first pass measures the file without storing it, and the second writes it into the
        // buffer. Zero strides mean tightly packed rows. The write updates size to the bytes it
        // used, so the vector is trimmed to match before decoding.
        ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, c.pixels, 0, c.colourmap));
        std::vector<uint8_t> file(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, c.pixels, 0, c.colourmap));
        file.resize(size);
        Image decoded = decodeImage(file.data(), file.size(), "kind.png");
        ASSERT_EQ(decoded.width(), 3);
        ASSERT_EQ(decoded.height(), 1);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(decoded.pixelAt(x, 0), c.expected[x]) << "pixel " << x;
    }
}

TEST(Png, SavesAtomicallyAndReportsFailure) {
    gfxtest::ScratchDir dir("gfx_png_save");
    Image img = testPicture();
    ASSERT_TRUE(savePng(img, dir.file("out.png")));
    std::ifstream in(dir.file("out.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(decodePng(bytes.data(), bytes.size(), "out.png").pixels(), img.pixels());
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.png.part")));

    LogCapture log;
    // The parent directories don't exist, and savePng() is expected to fail, not to create them.
    EXPECT_FALSE(savePng(img, dir.file("no/such/dir/out.png")));
    EXPECT_TRUE(log.contains("no/such/dir/out.png"));
    EXPECT_FALSE(savePng(Image(), dir.file("empty.png")));
}

TEST(ImageOps, QuantiseMatchesWhatTheNarrowFormatHolds) {
    Image img(1, 1);
    img.setPixel(0, 0, 0x87654321);
    Image a = img;
    a.quantise(PixelFormat::RGB565);
    EXPECT_EQ(a.pixelAt(0, 0) & 0xFF, 0xFFu) << "RGB565 has no alpha";
    // Quantising twice changes nothing: the values already are representable.
    Image b = a;
    b.quantise(PixelFormat::RGB565);
    EXPECT_EQ(a.pixels(), b.pixels());
    Image c = img;
    c.quantise(PixelFormat::RGBA4444);
    // Every channel keeps 4 bits and is widened by repeating them: 0x87 gives 0x88, 0x65 gives
    // 0x66, 0x43 gives 0x44 and 0x21 gives 0x22.
    EXPECT_EQ(c.pixelAt(0, 0), 0x88664422u);
}

TEST(ImageOps, FlipAndBoundsSafeAccess) {
    Image img = testPicture();
    uint32_t top = img.pixelAt(1, 0), bottom = img.pixelAt(1, 2);
    img.flipVertically();
    EXPECT_EQ(img.pixelAt(1, 0), bottom);
    EXPECT_EQ(img.pixelAt(1, 2), top);
    // Columns -1 and 4 lie just outside the valid 0 to 3, and reads there give 0.
    EXPECT_EQ(img.pixelAt(-1, 0), 0u);
    EXPECT_EQ(img.pixelAt(4, 0), 0u);
    img.setPixel(99, 99, 0xFFFFFFFF);  // ignored
    // Three bytes can't fill four pixels, so assign() reports false.
    EXPECT_FALSE(Image().assign(2, 2, std::vector<uint8_t>(3)));
}

}  // namespace
