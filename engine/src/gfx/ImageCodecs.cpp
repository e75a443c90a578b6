/*
 * Recognises, decodes and encodes PNG, PVR and CCZ pictures held in memory. decodeImage() looks at
 * the leading bytes and passes the data on; CCZ is inflated first and its content then read as
 * PVR. The PVR readers turn a file's header into a layout, size and data offset, and buildImage()
 * does the shared length checks and unpacking to RGBA8888. Failures are logged and come back as an
 * empty picture, or through `ok` for CCZ. The encoders write layouts that the decoders here
 * accept, and savePng() stores a PNG through a temporary file.
 */
#include "engine/ImageCodecs.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/Log.h"

namespace engine {
namespace {

// One setting for all v2 files, read when each is decoded. Version 3 files carry their own flag
// and ignore it.
bool gPvrV2Premultiplied = false;

// Bounds-checked little/big-endian reads: every offset is checked against the buffer first.
struct Bytes {
    const uint8_t* p;
    size_t n;
    // Compares by subtraction because off + len could wrap around. With n = 52, off = 40 and len =
    // 16, the 12 bytes left are too few and the result is false.
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    // The readers do not check bounds themselves; has() must have covered the bytes. Building the
    // value byte by byte makes it independent of alignment and of the machine's byte order.
    uint32_t le32(size_t off) const {
        return uint32_t{p[off]} | (uint32_t{p[off + 1]} << 8) | (uint32_t{p[off + 2]} << 16) |
               (uint32_t{p[off + 3]} << 24);
    }
    uint64_t le64(size_t off) const { return uint64_t{le32(off)} | (uint64_t{le32(off + 4)} << 32); }
    uint32_t be32(size_t off) const {
        return (uint32_t{p[off]} << 24) | (uint32_t{p[off + 1]} << 16) | (uint32_t{p[off + 2]} << 8) |
               uint32_t{p[off + 3]};
    }
    uint16_t be16(size_t off) const { return static_cast<uint16_t>((p[off] << 8) | p[off + 1]); }
};

// Returns the empty picture that callers test for, so an error path can log and return in one
// statement.
Image fail(const std::string& name, const std::string& why) {
    log("#IMAGE: %s: %s", name.c_str(), why.c_str());
    return Image();
}

constexpr size_t kPvrHeaderSize = 52;
constexpr uint32_t kPvrV3Magic = 0x03525650;         // "PVR\3"
constexpr uint32_t kPvrV3MagicSwapped = 0x50565203;  // written big-endian
constexpr uint32_t kPvrV2Tag = 0x21525650;           // "PVR!"
constexpr uint32_t kPvrV3FlagPremultiplied = 0x02;
constexpr uint32_t kPvrV2FlagVerticalFlip = 0x00010000;

// v2 pixel type codes (low byte of the flags word).
enum : uint32_t {
    kV2Rgba4444 = 0x10,
    kV2Rgba8888 = 0x12,
    kV2Rgb565 = 0x13,
    kV2Bgra8888 = 0x1A,
    kV2A8 = 0x1B
};

// v3 uncompressed formats: channel letters in the low word, bit counts in the high word.
constexpr uint64_t kV3Rgba8888 = 0x0808080861626772ull;
constexpr uint64_t kV3Bgra8888 = 0x0808080861726762ull;
constexpr uint64_t kV3Rgba4444 = 0x0404040461626772ull;
// From the lowest byte up, 72 67 62 are the letters r, g, b and 05 06 05 their bit counts; the
// fourth letter and count are 0 as there is no alpha.
constexpr uint64_t kV3Rgb565 = 0x0005060500626772ull;
constexpr uint64_t kV3A8 = 0x0000000800000061ull;

// How pixels lie in the file. It is separate from PixelFormat because BGRA and RGBA files differ
// in byte order yet both decode to RGBA8888.
enum class Layout { Rgba8888, Bgra8888, Rgba4444, Rgb565, A8 };

PixelFormat logicalFormat(Layout l) {
    switch (l) {
        case Layout::Rgba8888:
        case Layout::Bgra8888:
            return PixelFormat::RGBA8888;
        case Layout::Rgba4444:
            return PixelFormat::RGBA4444;
        case Layout::Rgb565:
            return PixelFormat::RGB565;
        case Layout::A8:
            return PixelFormat::A8;
    }
    return PixelFormat::RGBA8888;
}

size_t bytesPerPixel(Layout l) {
    switch (l) {
        case Layout::Rgba8888:
        case Layout::Bgra8888:
            return 4;
        case Layout::Rgba4444:
        case Layout::Rgb565:
            return 2;
        case Layout::A8:
            return 1;
    }
    return 4;
}

// Scales a value of `bits` bits to the full byte range, rounding to nearest, so 0 stays 0 and the
// maximum becomes 255. For 4 bits, 8 gives (2040 + 7) / 15 = 136.
inline uint8_t expand(unsigned v, int bits) {
    unsigned max = (1u << bits) - 1;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// Expands `count` pixels of `layout` into RGBA8888. The caller has checked the source length.
void unpack(Layout layout, const uint8_t* src, size_t count, bool premultiplied, uint8_t* dst) {
    // This layout already has the output's byte order, so it is copied in one block.
    if (layout == Layout::Rgba8888) {
        std::memcpy(dst, src, count * 4);
        return;
    }
    for (size_t i = 0; i < count; ++i, dst += 4) {
        switch (layout) {
            case Layout::Rgba8888:
                std::memcpy(dst, src + i * 4, 4);
                break;
            case Layout::Bgra8888:
                // Red and blue change places.
                dst[0] = src[i * 4 + 2];
                dst[1] = src[i * 4 + 1];
                dst[2] = src[i * 4];
                dst[3] = src[i * 4 + 3];
                break;
            case Layout::Rgba4444: {
                // The 16-bit word is little-endian with red in its top four bits. Bytes 34 12 form
                // 0x1234, giving red 1, green 2, blue 3 and alpha 4, which expand to 17, 34, 51
                // and 68.
                unsigned w = src[i * 2] | (src[i * 2 + 1] << 8);
                dst[0] = expand((w >> 12) & 0xF, 4);
                dst[1] = expand((w >> 8) & 0xF, 4);
                dst[2] = expand((w >> 4) & 0xF, 4);
                dst[3] = expand(w & 0xF, 4);
                break;
            }
            case Layout::Rgb565: {
                unsigned w = src[i * 2] | (src[i * 2 + 1] << 8);
                dst[0] = expand((w >> 11) & 0x1F, 5);
                dst[1] = expand((w >> 5) & 0x3F, 6);
                dst[2] = expand(w & 0x1F, 5);
                // No alpha is stored, so every pixel is opaque.
                dst[3] = 255;
                break;
            }
            case Layout::A8: {
                // Alpha masks draw as white so a tint colours them.
                uint8_t a = src[i];
                // With premultiplied alpha, white has to be multiplied too, which makes the colour
                // equal to alpha.
                uint8_t c = premultiplied ? a : 255;
                dst[0] = dst[1] = dst[2] = c;
                dst[3] = a;
                break;
            }
        }
    }
}

Image buildImage(const std::string& name, Bytes in, size_t dataOffset, uint32_t width, uint32_t height,
                 Layout layout, bool premultiplied) {
    // The size comes straight from the file. Limiting both sides first bounds the products below
    // and keeps the casts to int in range.
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        return fail(name, "unsupported PVR size " + std::to_string(width) + "x" + std::to_string(height));
    }
    const size_t count = size_t{width} * height;
    const size_t need = count * bytesPerPixel(layout);
    // Checked before the output is allocated, so a short file claiming a large picture costs no
    // memory. unpack() relies on this check and makes none of its own.
    if (!in.has(dataOffset, need)) {
        // The subtraction is unsigned and would wrap if the offset lay past the end.
        size_t have = dataOffset <= in.n ? in.n - dataOffset : 0;
        return fail(name, "truncated PVR pixel data (need " + std::to_string(need) + " bytes, have " +
                              std::to_string(have) + ")");
    }
    std::vector<uint8_t> rgba(count * 4);
    unpack(layout, in.p + dataOffset, count, premultiplied, rgba.data());
    Image image;
    image.assign(static_cast<int>(width), static_cast<int>(height), std::move(rgba));
    // The pixels are RGBA8888 by now; this remembers the format the file stored them in. Both
    // properties are set after assign(), which does not set them itself.
    image.setSourceFormat(logicalFormat(layout));
    image.setPremultipliedAlpha(premultiplied);
    return image;
}

// decodePvr() has already checked that the 52 header bytes exist, which covers each fixed offset
// read here. Height comes before width in the header. The depth, surface, face and mipmap counts
// are not consulted: one width x height picture is read from the start of the data.
Image decodePvrV3(Bytes in, const std::string& name) {
    const uint32_t flags = in.le32(4);
    const uint64_t format = in.le64(8);
    const uint32_t height = in.le32(24), width = in.le32(28);
    const uint32_t metadata = in.le32(48);
    Layout layout;
    if (format == kV3Rgba8888)
        layout = Layout::Rgba8888;
    else if (format == kV3Bgra8888)
        layout = Layout::Bgra8888;
    else if (format == kV3Rgba4444)
        layout = Layout::Rgba4444;
    else if (format == kV3Rgb565)
        layout = Layout::Rgb565;
    else if (format == kV3A8)
        layout = Layout::A8;
    else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "unsupported PVR v3 pixel format 0x%016llx",
                      static_cast<unsigned long long>(format));
        return fail(name, buf);
    }
    // Pixels start after the metadata, so 15 bytes of it put them at offset 67. The stated size
    // has to fit in the file before it is used as an offset.
    if (!in.has(kPvrHeaderSize, metadata)) return fail(name, "PVR v3 metadata runs past the end of the file");
    return buildImage(name, in, kPvrHeaderSize + metadata, width, height, layout,
                      (flags & kPvrV3FlagPremultiplied) != 0);
}

// Unlike v3, the header states its own length, and the pixels begin there. The fixed fields are
// covered by the 52-byte check in decodePvr().
Image decodePvrV2(Bytes in, const std::string& name) {
    const uint32_t headerLength = in.le32(0);
    const uint32_t height = in.le32(4), width = in.le32(8);
    const uint32_t flags = in.le32(16);
    const uint32_t dataLength = in.le32(20);
    // A header shorter than the fields just read, or longer than the file, would give a wrong data
    // offset.
    if (headerLength < kPvrHeaderSize || headerLength > in.n) return fail(name, "bad PVR v2 header length");
    Layout layout;
    switch (flags & 0xFF) {
        case kV2Rgba8888:
            layout = Layout::Rgba8888;
            break;
        case kV2Bgra8888:
            layout = Layout::Bgra8888;
            break;
        case kV2Rgba4444:
            layout = Layout::Rgba4444;
            break;
        case kV2Rgb565:
            layout = Layout::Rgb565;
            break;
        case kV2A8:
            layout = Layout::A8;
            break;
        default:
            return fail(name, "unsupported PVR v2 pixel type " + std::to_string(flags & 0xFF));
    }
    if (!in.has(headerLength, dataLength))
        return fail(name, "PVR v2 data length runs past the end of the file");
    // The view ends where the declared data ends, so trailing bytes cannot make up for a short
    // data length. With a header of 52 and 100 data bytes in a 200-byte file, a picture needing
    // 120 bytes is refused. Widening to size_t comes before the addition.
    Bytes body{in.p, size_t{headerLength} + dataLength};
    Image image = buildImage(name, body, headerLength, width, height, layout, gPvrV2Premultiplied);
    // Flagged files store their rows in the opposite vertical order, so the rows are reversed
    // after unpacking.
    if (!image.empty() && (flags & kPvrV2FlagVerticalFlip)) image.flipVertically();
    return image;
}

}  // namespace

void setPvrV2HasPremultipliedAlpha(bool premultiplied) {
    gPvrV2Premultiplied = premultiplied;
}
bool pvrV2HasPremultipliedAlpha() {
    return gPvrV2Premultiplied;
}

// The kind is judged from content, never from a file name. Each comparison is preceded by a length
// check, so short data ends as Unknown.
ImageFileKind sniffImageKind(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return ImageFileKind::Unknown;
    Bytes in{data, size};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return ImageFileKind::Png;
    // Three letters are enough on purpose: both "CCZ!" and "CCZp" match, and inflateCcz() can then
    // report the encrypted kind by name. Byte-swapped PVR files below are let through for a clear
    // message in the same way.
    if (size >= 4 && std::memcmp(data, "CCZ", 3) == 0) return ImageFileKind::Ccz;
    if (in.has(0, 4) && (in.le32(0) == kPvrV3Magic || in.le32(0) == kPvrV3MagicSwapped))
        return ImageFileKind::Pvr;
    // Version 2 has its tag at offset 44 instead of at the start.
    if (in.has(44, 4) && in.le32(44) == kPvrV2Tag) return ImageFileKind::Pvr;
    return ImageFileKind::Unknown;
}

Image decodePvr(const uint8_t* data, size_t size, const std::string& name) {
    // Null data counts as length 0 and so fails the header check below.
    Bytes in{data, data ? size : 0};
    if (!in.has(0, kPvrHeaderSize)) return fail(name, "file too short for a PVR header");
    const uint32_t magic = in.le32(0);
    if (magic == kPvrV3Magic) return decodePvrV3(in, name);
    if (magic == kPvrV3MagicSwapped) return fail(name, "big-endian PVR v3 files are not supported");
    if (in.le32(44) == kPvrV2Tag) return decodePvrV2(in, name);
    return fail(name, "not a PVR file");
}

// `ok` starts false and turns true just before the successful return, so callers must test it; the
// vector is empty on each failure.
std::vector<uint8_t> inflateCcz(const uint8_t* data, size_t size, const std::string& name, bool& ok) {
    ok = false;
    constexpr size_t kHeader = 16;
    Bytes in{data, data ? size : 0};
    auto error = [&](const std::string& why) {
        log("#IMAGE: %s: %s", name.c_str(), why.c_str());
        return std::vector<uint8_t>();
    };
    if (!in.has(0, kHeader)) return error("file too short for a CCZ header");
    if (std::memcmp(data, "CCZ!", 4) != 0) {
        if (std::memcmp(data, "CCZp", 4) == 0) return error("encrypted CCZ files are not supported");
        return error("not a CCZ file");
    }
    // CCZ header numbers are big-endian, unlike those of the PVR inside. Bytes 8 to 11 are not
    // examined.
    const uint16_t compression = in.be16(4);
    const uint16_t version = in.be16(6);
    const uint32_t length = in.be32(12);
    if (compression != 0) return error("unsupported CCZ compression type " + std::to_string(compression));
    if (version > 2) return error("unsupported CCZ version " + std::to_string(version));
    // zlib cannot expand by more than about 1032:1, so a larger claim is corrupt.
    const size_t packed = size - kHeader;
    // For 100 packed bytes the limit is 100 * 1032 + 1024 = 104224. The test comes before the
    // buffer is allocated, so a tiny file cannot demand a huge one.
    if (length == 0 || length > kMaxCczPayload || length > packed * 1032 + 1024) {
        return error("implausible CCZ length " + std::to_string(length));
    }
    std::vector<uint8_t> out(length);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return error("zlib initialisation failed");
    zs.next_in = const_cast<Bytef*>(data + kHeader);
    zs.avail_in = static_cast<uInt>(packed);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(length);
    // The input and an output buffer of the stated length are given in full, so a single call must
    // finish the stream. Anything but Z_STREAM_END is an error.
    int rc = inflate(&zs, Z_FINISH);
    const size_t produced = length - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        // A full output buffer without the end of the stream means there is more data than
        // declared. With room still left, Z_BUF_ERROR means the input ran out.
        if ((rc == Z_BUF_ERROR || rc == Z_OK) && zs.avail_out == 0)
            return error("CCZ data is longer than its header says");
        if (rc == Z_BUF_ERROR) return error("truncated CCZ data");
        return error(std::string("corrupt CCZ data (") + (zs.msg ? zs.msg : "zlib error") + ")");
    }
    // The stream ended properly but early, and the rest of the buffer would be zeros rather than
    // data.
    if (produced != length) {
        return error("CCZ data shorter than its header says (" + std::to_string(produced) + " of " +
                     std::to_string(length) + " bytes)");
    }
    ok = true;
    return out;
}

Image decodeImage(const uint8_t* data, size_t size, const std::string& name) {
    switch (sniffImageKind(data, size)) {
        case ImageFileKind::Png: {
            // The decoder allocates the whole picture before it looks at the rows, so the size in
            // the header is judged first: the IHDR chunk must come first, as PNG requires.
            Bytes in{data, size};
            // The first chunk must have length 13 at offset 8 and its type at 12. The checked
            // range, bytes 8 to 23, also covers the width at 16 and the height at 20.
            if (!in.has(8, 16) || in.be32(8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
                return fail(name, "PNG without its IHDR header chunk");
            const uint32_t w = in.be32(16), h = in.be32(20);
            if (w == 0 || h == 0 || w > kMaxImageDimension || h > kMaxImageDimension)
                return fail(name, "unsupported PNG size " + std::to_string(w) + "x" + std::to_string(h) +
                                      " (limit " + std::to_string(kMaxImageDimension) + ")");
            return decodePng(data, size, name);
        }
        case ImageFileKind::Pvr:
            return decodePvr(data, size, name);
        case ImageFileKind::Ccz: {
            bool ok = false;
            std::vector<uint8_t> pvr = inflateCcz(data, size, name, ok);
            // inflateCcz() has already logged the reason.
            if (!ok) return Image();
            // Goes directly to the PVR reader, so a CCZ holding a PNG or another CCZ is rejected
            // and nothing nests.
            return decodePvr(pvr.data(), pvr.size(), name);
        }
        case ImageFileKind::Unknown:
            break;
    }
    return fail(name, "unrecognised picture format");
}

// ---- encoders ------------------------------------------------------------------------------

namespace {
void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// The counterpart of expand(), also rounding to nearest. For 5 bits, 200 becomes (6200 + 127) /
// 255 = 24, which expand() turns back into 197.
inline unsigned narrow(uint8_t v, int bits) {
    return (v * ((1u << bits) - 1) + 127) / 255;
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t len) {
    putBe32(out, static_cast<uint32_t>(len));
    // Taken after the length has been written, because the checksum covers the type and the data
    // but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (len) out.insert(out.end(), data, data + len);
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(len + 4));
    putBe32(out, static_cast<uint32_t>(crc));
}
}  // namespace

// Any version other than 2 writes v3. The v2 branch does not record premultiplied alpha, so
// reading such a file back depends on setPvrV2HasPremultipliedAlpha(). An empty picture gives an
// empty result.
std::vector<uint8_t> encodePvr(const Image& image, PixelFormat format, int version) {
    std::vector<uint8_t> out;
    if (image.empty()) return out;
    const uint32_t w = static_cast<uint32_t>(image.width()), h = static_cast<uint32_t>(image.height());
    const size_t count = size_t{w} * h;
    const size_t bpp = static_cast<size_t>(bitsPerPixel(format) / 8);
    if (version == 2) {
        uint32_t type = format == PixelFormat::RGBA8888   ? kV2Rgba8888
                        : format == PixelFormat::RGBA4444 ? kV2Rgba4444
                        : format == PixelFormat::RGB565   ? kV2Rgb565
                                                          : kV2A8;
        // The order of these writes is the layout decodePvrV2() reads: thirteen words, 52 bytes,
        // with the tag falling at offset 44.
        putLe32(out, kPvrHeaderSize);
        putLe32(out, h);
        putLe32(out, w);
        putLe32(out, 0);  // mipmaps beyond the first
        putLe32(out, type);
        putLe32(out, static_cast<uint32_t>(count * bpp));
        putLe32(out, static_cast<uint32_t>(bpp * 8));
        for (int i = 0; i < 4; ++i) putLe32(out, 0);  // channel masks, unused by readers
        putLe32(out, kPvrV2Tag);
        putLe32(out, 1);
    } else {
        uint64_t f = format == PixelFormat::RGBA8888   ? kV3Rgba8888
                     : format == PixelFormat::RGBA4444 ? kV3Rgba4444
                     : format == PixelFormat::RGB565   ? kV3Rgb565
                                                       : kV3A8;
        // Also thirteen words: the flags land at 4, the format at 8, height at 24, width at 28 and
        // the metadata size at 48, where decodePvrV3() looks for them.
        putLe32(out, kPvrV3Magic);
        putLe32(out, image.premultipliedAlpha() ? kPvrV3FlagPremultiplied : 0);
        putLe32(out, static_cast<uint32_t>(f));
        putLe32(out, static_cast<uint32_t>(f >> 32));
        putLe32(out, 0);  // colour space: linear
        putLe32(out, 0);  // channel type: unsigned normalised byte
        putLe32(out, h);
        putLe32(out, w);
        putLe32(out, 1);  // depth
        putLe32(out, 1);  // surfaces
        putLe32(out, 1);  // faces
        putLe32(out, 1);  // mipmap levels
        putLe32(out, 0);  // metadata
    }
    out.reserve(out.size() + count * bpp);
    const uint8_t* p = image.data();
    for (size_t i = 0; i < count; ++i, p += 4) {
        switch (format) {
            case PixelFormat::RGBA8888:
                out.insert(out.end(), p, p + 4);
                break;
            case PixelFormat::RGBA4444: {
                unsigned v = (narrow(p[0], 4) << 12) | (narrow(p[1], 4) << 8) | (narrow(p[2], 4) << 4) |
                             narrow(p[3], 4);
                // Low byte first, to match the little-endian words that unpack() reads.
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                break;
            }
            case PixelFormat::RGB565: {
                unsigned v = (narrow(p[0], 5) << 11) | (narrow(p[1], 6) << 5) | narrow(p[2], 5);
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                break;
            }
            case PixelFormat::A8:
                // Alpha is all that is stored; the colours are dropped and come back as a white
                // mask.
                out.push_back(p[3]);
                break;
        }
    }
    return out;
}

std::vector<uint8_t> encodeCcz(const std::vector<uint8_t>& payload, int compressionLevel) {
    // The worst-case size, so the compressed data fits even when it does not shrink.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::vector<uint8_t> out(16 + packedSize);
    std::memcpy(out.data(), "CCZ!", 4);
    out[4] = out[5] = 0;  // zlib
    out[6] = 0;
    out[7] = 2;  // version
    std::memset(&out[8], 0, 4);
    const uint32_t len = static_cast<uint32_t>(payload.size());
    // The unpacked length goes in big-endian, top byte first, as inflateCcz() reads it.
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<uint8_t>(len >> (8 * (3 - i)));
    if (compress2(out.data() + 16, &packedSize, payload.data(), static_cast<uLong>(payload.size()),
                  compressionLevel) != Z_OK) {
        return {};
    }
    // compress2() has replaced packedSize with the size actually used, so the spare room is cut
    // off.
    out.resize(16 + packedSize);
    return out;
}

std::vector<uint8_t> encodePng(const Image& image, int compressionLevel, PngRowFilter filter) {
    std::vector<uint8_t> out;
    if (image.empty()) return out;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    // A picture without transparency is written as RGB: a quarter less to inflate, and the
    // decoder adds the opaque alpha back.
    bool opaque = true;
    // Starts at the first alpha byte and steps by pixel, stopping at the first one that is not
    // 255.
    for (size_t i = 3; i < image.byteSize() && opaque; i += 4) opaque = image.data()[i] == 255;
    const size_t channels = opaque ? 3 : 4;
    std::vector<uint8_t> ihdr;
    putBe32(ihdr, static_cast<uint32_t>(image.width()));
    putBe32(ihdr, static_cast<uint32_t>(image.height()));
    // 8 bits a channel, deflate, per-row filters, no interlace
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    pngChunk(out, "IHDR", ihdr.data(), ihdr.size());

    const size_t width = static_cast<size_t>(image.width());
    const size_t stride = width * channels;
    std::vector<uint8_t> raw;
    // The extra byte per row is the filter number that precedes its pixels.
    raw.reserve((stride + 1) * image.height());
    std::vector<uint8_t> row(stride);
    std::vector<uint8_t> up(stride);
    std::vector<uint8_t> cand[3];
    for (auto& c : cand) c.resize(stride);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* from = image.data() + y * width * 4;
        // Copies 3 or 4 bytes of each pixel, so alpha falls away when the picture is opaque.
        for (size_t x = 0; x < width; ++x) std::memcpy(&row[x * channels], from + x * 4, channels);
        if (filter == PngRowFilter::None) {
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
            continue;
        }
        // Each row is filtered with whichever of None/Sub/Up gives the smallest absolute sum.
        uint64_t best = UINT64_MAX;
        int bestFilter = 0;
        for (int f = 0; f < 3; ++f) {
            uint64_t sum = 0;
            for (size_t i = 0; i < stride; ++i) {
                // Sub predicts from the same channel of the pixel to the left, Up from the byte in
                // the row above. Where there is no such neighbour, in the first pixel or the first
                // row, the prediction is 0.
                uint8_t pred = f == 1   ? (i >= channels ? row[i - channels] : 0)
                               : f == 2 ? (y > 0 ? up[i] : 0)
                                        : 0;
                uint8_t v = static_cast<uint8_t>(row[i] - pred);
                cand[f][i] = v;
                // A difference wraps modulo 256, so large values stand for small negative ones:
                // 250 counts as 6.
                sum += v < 128 ? v : 256 - v;
            }
            // The strict comparison keeps the lower filter number on a tie.
            if (sum < best) {
                best = sum;
                bestFilter = f;
            }
        }
        raw.push_back(static_cast<uint8_t>(bestFilter));
        raw.insert(raw.end(), cand[bestFilter].begin(), cand[bestFilter].end());
        // The unfiltered row becomes the `up` of the next pass, since Up predicts from original
        // bytes. The buffer received in exchange is overwritten at the top of the loop.
        row.swap(up);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), compressionLevel) !=
        Z_OK) {
        return {};
    }
    // The compressed rows go into a single IDAT chunk, cut to the size compress2() reported.
    pngChunk(out, "IDAT", packed.data(), packedSize);
    pngChunk(out, "IEND", nullptr, 0);
    return out;
}

bool savePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> png = encodePng(image);
    if (png.empty()) {
        log("#IMAGE: %s: nothing to save (empty picture)", path.c_str());
        return false;
    }
    // Write beside the target and rename, so a reader never sees half a file.
    const std::string tmp = path + ".part";
    {
        // The inner scope closes the stream before the rename, so buffered bytes have been handed
        // to the file by then.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            log("#IMAGE: %s: cannot open for writing", path.c_str());
            return false;
        }
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!f) {
            log("#IMAGE: %s: write failed", path.c_str());
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The temporary file lies beside the target, which keeps the rename within one directory. If
    // it fails, the temporary file is removed and the target is not written to.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log("#IMAGE: %s: cannot replace the file", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
