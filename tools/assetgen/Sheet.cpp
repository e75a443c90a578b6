/*
 * Turns a list of images into a sprite sheet on disk and can read the texture format back.
 * writeSheet drives the work: packFrames crops the images, has them placed and copies their pixels
 * into one buffer, encodePvrCcz wraps that buffer, and sheetPlist describes the frames. The
 * PackedFrame list ties the two outputs together, as it records where the pixels went and which
 * part of the source they came from. decodePvrCcz mirrors the encoder, so a change to the header
 * layout has to be made in both.
 */
#include "Sheet.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "RectPacker.h"

namespace assetgen {

namespace {

constexpr int kPad = 2;  // transparent gap between frames so that linear filtering does not bleed

// Writes the low byte first whatever the host's byte order. The PVR header uses this order, while
// the CCZ wrapper around it is big endian.
void put32le(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The top byte is widened to unsigned before the shift, because shifting it by 24 as an int could
// reach the sign bit.
uint32_t get32le(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint32_t get32be(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Works character by character, so an ampersand it has just written is not escaped again: a&b
// becomes a&amp;b.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&':
                o += "&amp;";
                break;
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

}  // namespace

bool packFrames(std::vector<SheetFrame>& frames, std::vector<PackedFrame>& packed, int& texW, int& texH,
                std::vector<uint8_t>& rgba, std::string& error) {
    // The crop of one frame, as corner and size within its source image. Items are built in frame
    // order, so items, sizes, place and packed all share one index.
    struct Item {
        size_t index;
        int tx, ty, tw, th;
    };
    std::vector<Item> items;
    items.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        Item it{i, 0, 0, 1, 1};
        // An exact copy keeps its whole image with the crop corner at 0,0. One with an empty image
        // takes the trimming branch instead.
        if (frames[i].exactCopy && frames[i].image.width() > 0 && frames[i].image.height() > 0) {
            it.tw = frames[i].image.width();
            it.th = frames[i].image.height();
        } else if (!frames[i].image.opaqueBounds(it.tx, it.ty, it.tw, it.th)) {
            it.tx = it.ty = 0;
            it.tw = it.th = 1;  // an empty frame still needs a (transparent) pixel
        }
        // Both edges need a gap, so the largest side is 2044 with a 2048 texture. Testing here
        // lets the message name the frame, which the packer does not know.
        if (it.tw + 2 * kPad > kMaxTexture || it.th + 2 * kPad > kMaxTexture) {
            error = "frame " + frames[i].name + " is larger than a texture";
            return false;
        }
        items.push_back(it);
    }
    // Each frame takes its gap to the right and below; the texture's left and top edges get one too.
    std::vector<PackSize> sizes;
    sizes.reserve(items.size());
    // Two 10-pixel frames side by side go in 12 wide and start at x 2 and x 14, which leaves
    // columns 12 and 13 as the gap.
    for (const Item& it : items) sizes.push_back({it.tw + kPad, it.th + kPad});
    std::vector<PackPlace> place;
    if (!packRectangles(sizes, kMaxTexture, kPad, texW, texH, place, error)) return false;
    // Starting from zeros makes the gaps, and everything else no frame covers, transparent.
    rgba.assign(size_t(texW) * texH * 4, 0);
    packed.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        std::vector<uint8_t> src = frames[it.index].image.rgba();
        int fw = frames[it.index].image.width();
        int px = place[i].x, py = place[i].y;
        const int extrude = frames[it.index].exactCopy ? 1 : 0;  // kPad leaves a pixel to each neighbour
        // For an exact copy 10 pixels high the rows run from -1 to 10, and the clamp makes the two
        // outer ones repeat rows 0 and 9.
        for (int row = -extrude; row < it.th + extrude; ++row) {
            const int sy = std::clamp(row, 0, it.th - 1);
            const uint8_t* s = &src[(size_t(it.ty + sy) * fw + it.tx) * 4];
            uint8_t* d = &rgba[(size_t(py + row) * texW + px) * 4];
            std::memcpy(d, s, size_t(it.tw) * 4);
            if (extrude) {
                // The side pixels are also written for the extra rows, which fills the corners.
                // The gap of 2 on the texture's left and top edges keeps the row and pixel at -1
                // inside the buffer.
                std::memcpy(d - 4, s, 4);
                std::memcpy(d + 4 * it.tw, s + 4 * (it.tw - 1), 4);
            }
        }
        PackedFrame pf;
        pf.name = frames[it.index].name;
        pf.x = px;
        pf.y = py;
        pf.w = it.tw;
        pf.h = it.th;
        pf.srcX = it.tx;
        pf.srcY = it.ty;
        pf.srcW = frames[it.index].image.width();
        pf.srcH = frames[it.index].image.height();
        pf.exactCopy = frames[it.index].exactCopy;
        packed.push_back(pf);
    }
    return true;
}

// Builds the 52-byte PVR header followed by the raw pixels, then deflates both together behind a
// 16-byte CCZ header. rgba must hold w * h * 4 bytes, since the size is not checked here.
std::vector<uint8_t> encodePvrCcz(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> pvr;
    pvr.reserve(52 + rgba.size());
    put32le(pvr, 0x03525650);  // version
    put32le(pvr, 0);           // flags: straight alpha
    // Pixel format: channel order "rgba" then bits per channel 8,8,8,8.
    for (uint8_t c : {uint8_t('r'), uint8_t('g'), uint8_t('b'), uint8_t('a'), uint8_t(8), uint8_t(8),
                      uint8_t(8), uint8_t(8)})
        pvr.push_back(c);
    put32le(pvr, 0);  // colour space: linear RGB
    put32le(pvr, 0);  // channel type: unsigned byte, normalised
    // Height comes before width in this header; the decoder reads them at offsets 24 and 28.
    put32le(pvr, uint32_t(h));
    put32le(pvr, uint32_t(w));
    put32le(pvr, 1);  // depth
    put32le(pvr, 1);  // surfaces
    put32le(pvr, 1);  // faces
    put32le(pvr, 1);  // mip levels
    put32le(pvr, 0);  // metadata size
    pvr.insert(pvr.end(), rgba.begin(), rgba.end());

    // compressBound gives the worst case for the output buffer. compress2 then replaces zlen with
    // the size really used, and the resize below cuts off the rest.
    uLongf zlen = compressBound(uLong(pvr.size()));
    std::vector<uint8_t> out(16 + zlen);
    out[0] = 'C';
    out[1] = 'C';
    out[2] = 'Z';
    out[3] = '!';
    out[4] = 0;  // compression type 0: zlib (big endian)
    out[5] = 0;
    out[6] = 0;  // version 2
    out[7] = 2;
    out[8] = out[9] = out[10] = out[11] = 0;  // reserved
    // This is the length before compression, PVR header included, which a reader needs to size its
    // buffer.
    uint32_t len = uint32_t(pvr.size());
    out[12] = uint8_t(len >> 24);
    out[13] = uint8_t(len >> 16);
    out[14] = uint8_t(len >> 8);
    out[15] = uint8_t(len);
    // Level 6 is a fair trade: the textures are mostly transparent runs.
    compress2(out.data() + 16, &zlen, pvr.data(), uLong(pvr.size()), 6);
    out.resize(16 + zlen);
    return out;
}

// Accepts only the pixel format and compression that encodePvrCcz writes. rgba is set only on
// success, but w and h may already have changed when the last check fails.
bool decodePvrCcz(const std::vector<uint8_t>& file, int& w, int& h, std::vector<uint8_t>& rgba,
                  std::string& error) {
    if (file.size() < 16 || std::memcmp(file.data(), "CCZ!", 4) != 0) {
        error = "not a CCZ file";
        return false;
    }
    if (file[4] != 0 || file[5] != 0) {
        error = "unsupported CCZ compression";
        return false;
    }
    uint32_t len = get32be(&file[12]);
    // The length comes from the file, so it is bounded before anything is allocated. The cap is
    // 256 MiB; a full 2048x2048 texture takes 16 MiB plus the header.
    if (len < 52 || len > (1u << 28)) {
        error = "bad CCZ length";
        return false;
    }
    std::vector<uint8_t> pvr(len);
    // got goes in as the room available and comes out as the bytes produced, so a stream shorter
    // than announced is rejected too.
    uLongf got = len;
    if (uncompress(pvr.data(), &got, file.data() + 16, uLong(file.size() - 16)) != Z_OK || got != len) {
        error = "CCZ stream does not inflate";
        return false;
    }
    if (get32le(&pvr[0]) != 0x03525650) {
        error = "not a PVR v3 texture";
        return false;
    }
    static const uint8_t fmt[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    if (std::memcmp(&pvr[8], fmt, 8) != 0) {
        error = "not RGBA8888";
        return false;
    }
    h = int(get32le(&pvr[24]));
    w = int(get32le(&pvr[28]));
    uint32_t meta = get32le(&pvr[48]);
    // The pixels start after any metadata, which is skipped. Bytes beyond the pixels are ignored.
    size_t need = 52 + size_t(meta) + size_t(w) * h * 4;
    if (w <= 0 || h <= 0 || pvr.size() < need) {
        error = "PVR pixel data truncated";
        return false;
    }
    rgba.assign(pvr.begin() + 52 + meta, pvr.begin() + long(need));
    return true;
}

std::string sheetPlist(const std::vector<PackedFrame>& frames, int texW, int texH,
                       const std::string& textureName) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const PackedFrame& f : frames) {
        // Offset of the trimmed rectangle's centre from the frame's centre, y up.
        double ox = (f.srcX + f.w / 2.0) - f.srcW / 2.0;
        // A 40x20 crop at 10,10 of a 100x80 frame has its centre at 30,20 against 50,40, which
        // gives the offset -20,20. Dividing by 2.0 keeps half pixels.
        double oy = f.srcH / 2.0 - (f.srcY + f.h / 2.0);
        o << "\t\t<key>" << xmlEscape(f.name) << "</key>\n\t\t<dict>\n";
        o << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
          << "}}</string>\n";
        o << "\t\t\t<key>offset</key>\n\t\t\t<string>{" << ox << "," << oy << "}</string>\n";
        o << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        o << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{" << f.srcX << "," << f.srcY << "},{" << f.w
          << "," << f.h << "}}</string>\n";
        o << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << f.srcW << "," << f.srcH << "}</string>\n";
        o << "\t\t</dict>\n";
    }
    o << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
         "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    // Frames standing for loose pictures: the game shows them for those file names.
    bool copies = false;
    for (const PackedFrame& f : frames) {
        if (!f.exactCopy) continue;
        // The array is opened at the first exact copy, so a sheet without any gets no packedFiles
        // key at all.
        if (!copies) o << "\t\t<key>packedFiles</key>\n\t\t<array>\n";
        copies = true;
        o << "\t\t\t<string>" << xmlEscape(f.name) << "</string>\n";
    }
    if (copies) o << "\t\t</array>\n";
    o << "\t\t<key>realTextureFileName</key>\n\t\t<string>" << xmlEscape(textureName)
      << "</string>\n"
         "\t\t<key>size</key>\n\t\t<string>{"
      << texW << "," << texH
      << "}</string>\n"
         "\t\t<key>textureFileName</key>\n\t\t<string>"
      << xmlEscape(textureName) << "</string>\n\t</dict>\n</dict>\n</plist>\n";
    return o.str();
}

// Nothing is written until packing has succeeded. The texture goes first, so a failure there
// leaves the plist untouched rather than describing pixels that were not stored.
bool writeSheet(std::vector<SheetFrame>& frames, const std::string& plistPath, const std::string& texturePath,
                std::string& error) {
    std::vector<PackedFrame> packed;
    int tw = 0, th = 0;
    std::vector<uint8_t> rgba;
    if (!packFrames(frames, packed, tw, th, rgba, error)) return false;
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    std::string texName = texturePath.substr(texturePath.find_last_of('/') + 1);
    if (!writeFile(texturePath, encodePvrCcz(tw, th, rgba))) {
        error = "cannot write " + texturePath;
        return false;
    }
    if (!writeFile(plistPath, sheetPlist(packed, tw, th, texName))) {
        error = "cannot write " + plistPath;
        return false;
    }
    return true;
}

// Writes beside the target and renames afterwards, so a write that fails midway does not leave a
// half-written file under the final name.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".tmp";
    {
        // The stream lives in its own block so that it is flushed and closed before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return writeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// bytes is left alone when the file cannot be opened. An empty file counts as success and gives an
// empty vector.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace assetgen
