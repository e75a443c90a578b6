/*
 * Reads a directory of packed textures and their plist frame lists, then either checks and
 * measures them or paints PNG pictures for a person to look at. Sheets that get decoded go plist
 * first, because it names the texture, then PVR.CCZ decoding to straight-alpha RGBA; the picture
 * writers cut that into cairo images frame by frame. The contact sheets lay pictures out in plain
 * pixel grids with placeFit and label. The previews instead use PackPictures, which works in y-up
 * design units on a context scaled by kScale; sheets must be loaded into it before their frames
 * are drawn. Later drawing covers earlier drawing, so the order of draw calls is the layering.
 */
#include "Contact.h"

#include <dirent.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "Gfx.h"
#include "Sheet.h"

namespace assetgen {

namespace {

// Gives an empty list when the directory cannot be opened, so callers see that case as an empty
// pack. Names starting with a dot are left out, which also removes "." and "..".
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        }
        closedir(d);
    }
    // readdir promises no order; sorting makes reports and picture grids come out the same on each
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

bool endsWith(const std::string& s, const std::string& t) {
    // The size test must come first: with a shorter s the unsigned subtraction would wrap round to
    // a huge offset.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// "{{2,3},{40,50}}" gives 2, 3, 40 and 50. Null text returns false and leaves the outputs alone,
// but text that stops matching halfway has already changed the earlier ones.
bool parseRect(const char* s, int& a, int& b, int& c, int& d) {
    return s && std::sscanf(s, "{{%d,%d},{%d,%d}}", &a, &b, &c, &d) == 4;
}

// An image made from a straight-alpha RGBA frame region.
Image imageFromRgba(const std::vector<uint8_t>& rgba, int texW, const SheetFrameInfo& f) {
    // The image has the full untrimmed source size, and the trimmed region is written at its srcX,
    // srcY offset, so frames of different trim still line up when drawn at one anchor.
    Image img(f.srcW, f.srcH);
    if (!img.valid()) return img;
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty after the
    // loops so that it drops anything cached from the old contents.
    cairo_surface_flush(img.surface());
    uint8_t* data = cairo_image_surface_get_data(img.surface());
    // The stride is in bytes and may be larger than four times the width, so each row address is
    // worked out on the byte pointer before the cast.
    int stride = cairo_image_surface_get_stride(img.surface());
    for (int y = 0; y < f.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(f.srcY + y) * stride);
        for (int x = 0; x < f.w; ++x) {
            const uint8_t* p = &rgba[(size_t(f.y + y) * texW + f.x + x) * 4];
            uint32_t a = p[3];
            // Cairo's ARGB32 pixels hold colour already multiplied by alpha, while the decoded
            // texture does not. A red of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
            uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
            // Pixels that would land beyond the right or bottom edge of the source size are
            // dropped rather than written.
            if (f.srcX + x < f.srcW && f.srcY + y < f.srcH)
                row[f.srcX + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(img.surface());
    return img;
}

// The smaller of the two ratios keeps the proportions and the whole picture inside the box. A
// 100x50 picture in a 54x66 box gets k = 0.54, so it is 54x27 and starts 19.5 below the top. Small
// pictures are enlarged by the same rule.
void placeFit(cairo_t* cr, cairo_surface_t* s, int sw, int sh, double x, double y, double w, double h) {
    double k = std::min(w / sw, h / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * k) / 2, y + (h - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& s, double x, double y, double size, double maxW) {
    cairo_save(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Text only ever shrinks: a label measuring 300 at size 10 with maxW 150 is drawn at size 5.
    // The y passed in is the text baseline, not its top.
    if (e.width > maxW) cairo_set_font_size(cr, size * maxW / e.width);
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.3);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

// The texture name in the plist is taken relative to the same directory. On failure err says which
// step failed, and frames may already be filled if the plist itself was good.
bool loadSheet(const std::string& dir, const std::string& plist, std::vector<SheetFrameInfo>& frames,
               std::vector<uint8_t>& rgba, int& tw, int& th, std::string& err) {
    std::string tex;
    if (!readSheetPlist(dir + "/" + plist, frames, tex, err)) return false;
    std::vector<uint8_t> bytes;
    if (!readFile(dir + "/" + tex, bytes)) {
        err = "missing texture " + tex;
        return false;
    }
    return decodePvrCcz(bytes, tw, th, rgba, err);
}

}  // namespace

// Plist dictionaries are flat runs of key and value siblings, so each value is found as the
// element after its key. Frames are appended and texture is written only when found, so callers
// must pass both in empty; a leftover texture name would hide a missing one.
bool readSheetPlist(const std::string& path, std::vector<SheetFrameInfo>& frames, std::string& texture,
                    std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + path;
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    // A missing plist element and a missing dict both end up as a null root, so the one check
    // below covers both.
    root = root ? root->FirstChildElement("dict") : nullptr;
    if (!root) {
        error = path + ": no root dictionary";
        return false;
    }
    const tinyxml2::XMLElement* framesDict = nullptr;
    for (const tinyxml2::XMLElement* k = root->FirstChildElement("key"); k;
         k = k->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) break;
        std::string key = k->GetText() ? k->GetText() : "";
        // Only remembered here and read after the loop, so "frames" and "metadata" may come in
        // either order and no frame is added until the texture name is known.
        if (key == "frames") framesDict = v;
        if (key == "metadata") {
            for (const tinyxml2::XMLElement* mk = v->FirstChildElement("key"); mk;
                 mk = mk->NextSiblingElement("key")) {
                const tinyxml2::XMLElement* mv = mk->NextSiblingElement();
                if (mv && mk->GetText() && std::strcmp(mk->GetText(), "textureFileName") == 0 &&
                    mv->GetText())
                    texture = mv->GetText();
            }
        }
    }
    if (!framesDict || texture.empty()) {
        error = path + ": no frames or no texture name";
        return false;
    }
    for (const tinyxml2::XMLElement* k = framesDict->FirstChildElement("key"); k;
         k = k->NextSiblingElement("key")) {
        // Looks for the next dict rather than the next element. A frame name with no dict after it
        // ends the list, and the frames gathered so far are kept.
        const tinyxml2::XMLElement* d = k->NextSiblingElement("dict");
        if (!d) break;
        SheetFrameInfo f;
        f.name = k->GetText() ? k->GetText() : "";
        for (const tinyxml2::XMLElement* fk = d->FirstChildElement("key"); fk;
             fk = fk->NextSiblingElement("key")) {
            const tinyxml2::XMLElement* fv = fk->NextSiblingElement();
            if (!fv || !fk->GetText()) continue;
            std::string key = fk->GetText();
            // GetText returns null for an empty element; parseRect accepts that, and the
            // sourceSize branch tests for it itself.
            const char* t = fv->GetText();
            if (key == "frame")
                parseRect(t, f.x, f.y, f.w, f.h);
            else if (key == "sourceColorRect") {
                // The pattern needs four numbers, but only the offset is kept; the region's size
                // comes from "frame".
                int w, h;
                parseRect(t, f.srcX, f.srcY, w, h);
            } else if (key == "sourceSize" && t)
                std::sscanf(t, "{%d,%d}", &f.srcW, &f.srcH);
        }
        frames.push_back(f);
    }
    return true;
}

// The problem count mixes plists that fail to load with frames out of bounds, and one bad item
// does not stop the scan. A directory without plists has no problems and so returns true.
bool verifyPack(const std::string& dir) {
    int sheets = 0, framesN = 0, bad = 0;
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, ".plist")) continue;
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw = 0, th = 0;
        std::string err;
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) {
            std::fprintf(stderr, "verify: %s: %s\n", f.c_str(), err.c_str());
            ++bad;
            continue;
        }
        ++sheets;
        for (const SheetFrameInfo& fr : frames) {
            ++framesN;
            // Far edges are exclusive: in a 100-wide texture a frame of width 10 may start at x =
            // 90 but not 91. The last two tests make sure the trimmed region, put back at its
            // offset, still fits the source size that imageFromRgba allocates.
            if (fr.x < 0 || fr.y < 0 || fr.x + fr.w > tw || fr.y + fr.h > th || fr.srcX + fr.w > fr.srcW ||
                fr.srcY + fr.h > fr.srcH) {
                std::fprintf(stderr, "verify: %s: frame %s out of bounds\n", f.c_str(), fr.name.c_str());
                ++bad;
            }
        }
    }
    std::printf("verify: %d sheets, %d frames, %d problems\n", sheets, framesN, bad);
    return bad == 0;
}

bool sheetReport(const std::string& dir) {
    struct Texture {
        int w = 0, h = 0;
        long diskBytes = 0;
        std::map<std::pair<int, int>, long> frames;  // by place: descriptions sharing a texture repeat them
    };
    std::map<std::string, Texture> textures;
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, ".plist")) continue;
        std::vector<SheetFrameInfo> frames;
        std::string tex, err;
        if (!readSheetPlist(dir + "/" + f, frames, tex, err)) continue;  // not a sheet (World.txt's kin)
        Texture& t = textures[tex];
        // A zero width marks an entry just created by the lookup. A second plist naming the same
        // texture finds the width set, skips the decoding and only adds its frames.
        if (t.w == 0) {
            std::vector<uint8_t> bytes, rgba;
            if (!readFile(dir + "/" + tex, bytes) || !decodePvrCcz(bytes, t.w, t.h, rgba, err)) {
                // readFile is given no error string, so an empty err here means the file could not
                // be read, and a filled one comes from the decoder.
                std::fprintf(stderr, "sheet report: %s: %s\n", tex.c_str(),
                             err.empty() ? "missing" : err.c_str());
                // The entry has to go, or the half-made texture would be listed and added to the
                // totals. The reference t is dead after this, hence the immediate continue.
                textures.erase(tex);
                continue;
            }
            t.diskBytes = long(bytes.size());
        }
        // Keyed by position, so a region described by two plists is counted once. Widening w to
        // long first makes the product a long.
        for (const SheetFrameInfo& fr : frames) t.frames[{fr.x, fr.y}] = long(fr.w) * fr.h;
    }
    // The HUD name must match exactly and the others by ending, so
    // "ParisStreet_Spritesheet.pvr.ccz" falls under "street". The returned words become the row
    // names of the totals.
    auto kind = [](const std::string& t) -> std::string {
        if (t == "UI_HUD_Spritesheet.pvr.ccz") return "hud";
        if (endsWith(t, "Street_Spritesheet.pvr.ccz")) return "street";
        if (endsWith(t, "_Spritesheet_shop.pvr.ccz")) return "shop";
        if (endsWith(t, "_Spritesheet_present.pvr.ccz")) return "present";
        return "other";
    };
    struct Sum {
        int count = 0;
        long texBytes = 0, frameBytes = 0, diskBytes = 0;
    };
    std::map<std::string, Sum> sums;
    std::printf("texture\tsize\ttexture_kb\tframes\tfill\tdisk_kb\n");
    for (const auto& [name, t] : textures) {
        long frameArea = 0;
        for (const auto& fr : t.frames) frameArea += fr.second;
        const long texArea = long(t.w) * t.h;
        // Four bytes per pixel: a 1024x1024 texture shows as 4096 kB, and frames covering 524288
        // of its pixels show as 50.0% fill.
        std::printf("%s\t%dx%d\t%ld\t%zu\t%.1f%%\t%ld\n", name.c_str(), t.w, t.h, texArea * 4 / 1024,
                    t.frames.size(), 100.0 * double(frameArea) / double(texArea), t.diskBytes / 1024);
        // Each texture is added twice, to its own kind and to "all", so the "all" row must not be
        // summed with the others.
        for (const std::string& k : {kind(name), std::string("all")}) {
            Sum& s = sums[k];
            ++s.count;
            s.texBytes += texArea * 4;
            s.frameBytes += frameArea * 4;
            s.diskBytes += t.diskBytes;
        }
    }
    // The fill is worked out from summed bytes, so large textures weigh more: a full one of 1000
    // pixels and an empty one of 3000 give 25%, not 50%.
    for (const auto& [k, s] : sums)
        std::printf("total %s\t%d textures\t%.2f MB texture\t%.2f MB frames\tfill %.1f%%\t%.2f MB on disk\n",
                    k.c_str(), s.count, double(s.texBytes) / 1048576.0, double(s.frameBytes) / 1048576.0,
                    100.0 * double(s.frameBytes) / double(s.texBytes), double(s.diskBytes) / 1048576.0);
    return !textures.empty();
}

// Each item sheet becomes one labelled group of up to six pictures, five groups to a row. An
// unreadable shop sheet is reported and left out; false comes back when no group remains or the
// PNG cannot be written.
bool writeItemContactSheet(const std::string& dir, const std::string& outPng) {
    struct Entry {
        std::string item;
        std::vector<Image> frames;
    };
    std::vector<Entry> entries;
    const std::string suffix = "_Texturedata_shop.plist";
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, suffix)) continue;
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw, th;
        std::string err;
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) {
            std::fprintf(stderr, "contact sheet: %s: %s\n", f.c_str(), err.c_str());
            continue;
        }
        // Shorter names first puts unpadded numbers in counting order: "x2.png" comes before
        // "x10.png", where a plain text sort would reverse them.
        std::sort(frames.begin(), frames.end(), [](const SheetFrameInfo& a, const SheetFrameInfo& b) {
            return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
        });
        Entry e;
        e.item = f.substr(0, f.size() - suffix.size());
        for (const auto& fr : frames) e.frames.push_back(imageFromRgba(rgba, tw, fr));
        entries.push_back(std::move(e));
    }
    // Presents, as a last group.
    for (int k = 1; k <= 6; ++k) {
        std::string f = "Hawaii_fortune_Item0" + std::to_string(k) + "_Texturedata_present.plist";
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw, th;
        std::string err;
        // Presents are optional, so a number without a loadable sheet is passed over without a
        // message.
        if (!loadSheet(dir, f, frames, rgba, tw, th, err)) continue;
        Entry e;
        e.item = "present " + std::to_string(k);
        // These frames stay in plist order, and the limit of six matches perRow, so no image is
        // built that the grid would not draw.
        for (size_t i = 0; i < frames.size() && i < 6; ++i)
            e.frames.push_back(imageFromRgba(rgba, tw, frames[i]));
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        std::fprintf(stderr, "contact sheet: no item sheets in %s\n", dir.c_str());
        return false;
    }
    const int cellW = 56, cellH = 68, perRow = 6, groupCols = 5;
    const int groupW = cellW * perRow + 12, groupH = cellH + 16;
    // Rounds up so a part-filled last row gets its space: 11 entries give (11 + 4) / 5 = 3 rows. A
    // group is 348x84 pixels, which makes the sheet 1760 wide.
    int rows = int((entries.size() + groupCols - 1) / groupCols);
    Image sheet(groupW * groupCols + 20, groupH * rows + 20);
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.98, 0.96, 0.98);
    cairo_paint(cr);
    for (size_t i = 0; i < entries.size(); ++i) {
        double gx = 10 + double(i % groupCols) * groupW, gy = 10 + double(i / groupCols) * groupH;
        cairo_set_source_rgb(cr, (i / groupCols) % 2 ? 0.93 : 0.96, 0.93, 0.97);
        cairo_rectangle(cr, gx, gy, groupW - 6, groupH - 4);
        cairo_fill(cr);
        label(cr, entries[i].item, gx + 3, gy + 11, 10, groupW - 12);
        // Only the first six frames fit a group; the rest are left out of the picture. The drawing
        // starts 14 below the group's top to clear the label, whose baseline is at 11.
        for (size_t s = 0; s < entries[i].frames.size() && s < size_t(perRow); ++s) {
            const Image& im = entries[i].frames[s];
            placeFit(cr, im.surface(), im.width(), im.height(), gx + double(s) * cellW, gy + 14, cellW - 2,
                     cellH - 2);
        }
    }
    cairo_destroy(cr);
    bool ok = sheet.writePng(outPng);
    std::printf("contact sheet: %zu items into %s\n", entries.size(), outPng.c_str());
    return ok;
}

// Works on loose PNG files rather than sheet frames. With no names left after the filter it
// returns false and writes nothing.
bool writeUiContactSheet(const std::string& dir, const std::string& outPng) {
    std::vector<std::string> names;
    for (const std::string& f : listDir(dir)) {
        if (!endsWith(f, ".png")) continue;
        // Both words must be in the name for a file to be left out; one alone is not enough.
        if (f.find("t-shirt") != std::string::npos && f.find("design") != std::string::npos) continue;
        names.push_back(f);
    }
    if (names.empty()) return false;
    const int cellW = 150, cellH = 128, cols = 12;
    int rows = int((names.size() + cols - 1) / cols);
    Image sheet(cellW * cols + 20, cellH * rows + 20);
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.93);
    cairo_paint(cr);
    for (size_t i = 0; i < names.size(); ++i) {
        double x = 10 + double(i % cols) * cellW, y = 10 + double(i / cols) * cellH;
        // checker behind, so transparency shows
        for (int cy = 0; cy < 10; ++cy)
            for (int cx = 0; cx < 14; ++cx) {
                // The 14 by 10 squares of 10 pixels cover exactly the 140x100 box that the picture
                // is then fitted into.
                double g = (cx + cy) % 2 ? 0.82 : 0.9;
                cairo_set_source_rgb(cr, g, g, g + 0.03);
                cairo_rectangle(cr, x + 3 + cx * 10, y + 3 + cy * 10, 10, 10);
                cairo_fill(cr);
            }
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
        // A file cairo cannot load leaves its checker and name in the grid, so the gap shows.
        // Cairo returns an error surface rather than null, so the destroy below is right in both
        // cases.
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
            placeFit(cr, s, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), x + 3, y + 3,
                     140, 100);
        cairo_surface_destroy(s);
        label(cr, names[i], x + 3, y + 116, 10, cellW - 8);
    }
    cairo_destroy(cr);
    bool ok = sheet.writePng(outPng);
    std::printf("ui contact sheet: %zu pictures into %s\n", names.size(), outPng.c_str());
    return ok;
}

}  // namespace assetgen

namespace assetgen {

namespace {

// Pictures of the pack, by name: a PNG file or a frame of an already loaded sheet.
class PackPictures {
  public:
    explicit PackPictures(std::string dir) : dir_(std::move(dir)) {}
    ~PackPictures() {
        // The class holds one reference to each cached PNG surface. Null entries for files that
        // failed to load are harmless, as cairo ignores a null here.
        for (auto& kv : files_) cairo_surface_destroy(kv.second);
    }
    void loadSheet(const std::string& plist) {
        std::vector<SheetFrameInfo> frames;
        std::vector<uint8_t> rgba;
        int tw, th;
        std::string err;
        // The qualifier is needed because the member of the same name hides the free function.
        if (!assetgen::loadSheet(dir_, plist, frames, rgba, tw, th, err)) {
            std::fprintf(stderr, "preview: %s: %s\n", plist.c_str(), err.c_str());
            return;
        }
        // A frame name already loaded from another sheet is replaced, so the last sheet loaded
        // wins.
        for (const auto& f : frames) frames_[f.name] = std::make_shared<Image>(imageFromRgba(rgba, tw, f));
    }
    // Draws the picture with its anchor at (x, y) in a y-up design space of height H.
    void draw(cairo_t* cr, const std::string& name, double x, double y, double ax, double ay, double H,
              bool mirror = false, double scale = 1, double yScale = 1) {
        cairo_surface_t* s = nullptr;
        // Loaded frames take precedence over files of the same name. A frame whose sheet has not
        // been loaded is therefore looked for as a PNG in the directory.
        auto it = frames_.find(name);
        if (it != frames_.end())
            s = it->second->surface();
        else {
            auto f = files_.find(name);
            if (f == files_.end()) {
                cairo_surface_t* png = cairo_image_surface_create_from_png((dir_ + "/" + name).c_str());
                if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
                    std::fprintf(stderr, "preview: missing %s\n", name.c_str());
                    cairo_surface_destroy(png);
                    png = nullptr;
                }
                // Failures are cached as null too, so a missing file is tried and reported once
                // per object however often it is drawn.
                f = files_.emplace(name, png).first;
            }
            s = f->second;
        }
        if (!s) return;
        double w = cairo_image_surface_get_width(s) / kScale * scale,
               h = cairo_image_surface_get_height(s) / kScale * scale * yScale;
        cairo_save(cr);
        // Turns y-up into cairo's y-down by finding the top edge. With H = 320, y = 30, height 40
        // and ay = 0 the top is at 250 and the bottom at 290, which is 30 above the lower edge; ay
        // = 1 would put the top at 290.
        cairo_translate(cr, x - ax * w, H - y - (1 - ay) * h);
        if (mirror) {
            // Flipping alone would throw the picture to the left of its origin; moving by its
            // width first keeps it in the same box.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        // Dividing by kScale cancels the scale the callers set on the context, so at scale 1 a
        // picture pixel covers one output pixel.
        cairo_scale(cr, scale / kScale, scale * yScale / kScale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // Looks at files only, not loaded frames, and gives 0 when the file cannot be read. It opens
    // the PNG on each call.
    double height(const std::string& name) {
        cairo_surface_t* png = cairo_image_surface_create_from_png((dir_ + "/" + name).c_str());
        double h = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS
                       ? cairo_image_surface_get_height(png) / kScale
                       : 0;
        cairo_surface_destroy(png);
        return h;
    }
    // As draw, then multiplies the picture's colours by a tint (the engine's sprite colour).
    void drawTinted(cairo_t* cr, const std::string& name, double x, double y, double H, double r, double g,
                    double b) {
        // The picture is first drawn alone in a group, so its placement and alpha can serve as a
        // mask. The second group multiplies it by the tint away from what is already on the
        // canvas: an opaque channel of 200 with tint 0.5 becomes 100, and a tint of 1 changes
        // nothing.
        cairo_push_group(cr);
        draw(cr, name, x, y, 0.5, 0.5, H);
        cairo_pattern_t* pic = cairo_pop_group(cr);
        cairo_push_group(cr);
        cairo_set_source(cr, pic);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_mask(cr, pic);
        cairo_pattern_t* tinted = cairo_pop_group(cr);
        cairo_set_source(cr, tinted);
        cairo_paint(cr);
        // cairo_pop_group hands its pattern over to the caller, so both must be released here.
        cairo_pattern_destroy(tinted);
        cairo_pattern_destroy(pic);
    }
    double width(const std::string& name) {
        auto it = frames_.find(name);
        if (it != frames_.end()) return it->second->width() / kScale;
        cairo_surface_t* png = cairo_image_surface_create_from_png((dir_ + "/" + name).c_str());
        double w = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS
                       ? cairo_image_surface_get_width(png) / kScale
                       : 0;
        cairo_surface_destroy(png);
        return w;
    }

  private:
    std::string dir_;
    std::map<std::string, std::shared_ptr<Image>> frames_;
    // A null value records a file that could not be loaded, which differs from a name not yet
    // tried.
    std::map<std::string, cairo_surface_t*> files_;
};

}  // namespace

// Paints from back to front: backdrop, far layer, shop fronts, people, vehicles, pickup, then the
// bottom bar. Missing pictures are skipped with a message, so the result depends only on whether
// the PNG could be written.
bool writeStreetPreview(const std::string& dir, const std::string& city, const std::string& background,
                        const std::vector<std::string>& fronts, double spacing, const std::string& outPng) {
    const double W = 480, H = 320;
    Image out(int(W * kScale), int(H * kScale));
    cairo_t* cr = cairo_create(out.surface());
    cairo_scale(cr, kScale, kScale);
    PackPictures pics(dir);
    pics.loadSheet(city + "Street_Texturedata.plist");
    // the backdrop tiles hang from the top, lifted in some cities, scaled at least 1.2 high in others
    double lift = (city == "Hollywood" || city == "Paris") ? 115 : 0;
    // Anchoring the top edge at H + lift pushes that much of the backdrop above the canvas. The
    // 1.2 stretch is measured from the same top edge, so it extends the picture downwards.
    pics.draw(cr, background, 0, H + lift, 0, 1, H, false, 1, (city == "Rio" || city == "Paris") ? 1.2 : 1);
    double lw = pics.width(city + "_layer1.png");
    double lower = (city == "Tokyo"                          ? 0.4
                    : (city == "Hollywood" || city == "Rio") ? 0.25
                                                             : 0) *
                   pics.height(city + "_layer1.png");
    // The layer repeats until the width is filled. A missing file has width 0, and testing lw
    // keeps the loop from running for ever. Tokyo's factor of 0.4 sinks a 100-high layer by 40.
    for (double x = 0; lw > 0 && x < W; x += lw) pics.draw(cr, city + "_layer1.png", x, -lower, 0, 0, H);
    // Starts left of the canvas so the first front is cut by the edge: a spacing of 200 puts
    // fronts at -70, 130 and 330.
    double x0 = -spacing * 0.35;
    for (size_t k = 0; k < fronts.size(); ++k) {
        double fx = x0 + double(k) * spacing, fw = pics.width(fronts[k]);
        // A tree stands just right of each front except the last. It is drawn before its own
        // front, and the lamppost after it, so the lamppost overlaps the front.
        if (k + 1 < fronts.size()) pics.draw(cr, "tree1.png", fx + 1.06 * fw, 86 + 8, 0, 0, H);
        pics.draw(cr, fronts[k], fx, 86, 0, 0, H);
        pics.draw(cr, "lamppost.png", fx + 0.9 * fw, 86 + 8, 0, 0, H);
        if (city == "Milan" || city == "Newyork" || city == "Hollywood")
            pics.draw(cr, city + "_layer2.png", fx + 0.9 * fw, 86 - (city == "Milan" ? 28 : 19), 0.5, 0.5, H);
    }
    std::string npc = city == "Hollywood" ? "Milan"
                      : city == "Tokyo"   ? "Paris"
                      : city == "Rio"     ? "Hawaii"
                                          : city;
    for (int k = 0; k < 4; ++k) {
        // Four figures share three sheets: k = 3 wraps back to sheet 01 but uses frame 04. They
        // stand at x = 60, 170, 280 and 390, each 2 units lower than the one before, and the odd
        // ones are mirrored.
        std::string sheet = npc + "_npc0" + std::to_string(k % 3 + 1);
        pics.loadSheet(sheet + "_Texturedata.plist");
        pics.draw(cr, sheet + "_0" + std::to_string(k + 1) + ".png", 60 + k * 110, (54 - k) * 2, 0.5, 0.5, H,
                  k % 2);
    }
    if (city == "Xmas") {
        pics.loadSheet("Xmas_elf.plist");
        pics.loadSheet("Xmas_reindeer.plist");
        pics.draw(cr, "Xmas_elf_05.png", 100, 56, 0.5, 0.5, H);
        pics.draw(cr, "Xmas_reindeer_03.png", 300, 86, 0.5, 0.5, H);
    } else {
        std::string car = city == "Hollywood" ? "Milan_scooter.png" : city + "_car.png";
        pics.draw(cr, car, 200, 56, 0.5, 0.5, H);
        pics.draw(cr,
                  city == "Newyork"     ? "Newyork_car_flipped.png"
                  : city == "Hollywood" ? "Milan_car.png"
                                        : car,
                  380, 30, 0.5, 0.5, H, true);
    }
    pics.draw(cr, "street_pickup_money.png", 250, 92, 0.5, 0.5, H);
    if (city == "Paris" || city == "Xmas") {
        double l2 = pics.width(city + "_layer2.png");
        // For these two cities the second layer is tiled across the whole width after the people
        // and vehicles, so it passes in front of them.
        for (double x = 0; l2 > 0 && x < W; x += l2) pics.draw(cr, city + "_layer2.png", x, 0, 0, 0, H);
    }
    pics.draw(cr, "UI_BottomBar.png", 0, 0, 0, 0, H);
    cairo_destroy(cr);
    return out.writePng(outPng);
}

bool writeDressPreview(const std::string& dir, const std::vector<std::vector<std::string>>& outfits,
                       const std::string& outPng) {
    const double cellW = 160, H = 300;
    Image out(int(cellW * double(outfits.size()) * kScale), int(H * kScale));
    cairo_t* cr = cairo_create(out.surface());
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 0.97, 0.93, 0.97);
    cairo_paint(cr);
    for (size_t i = 0; i < outfits.size(); ++i) {
        // A fresh object for each outfit frees the previous outfit's images and keeps its frames
        // from being found under this one.
        PackPictures pics(dir);
        double cx = cellW * double(i) + 80;
        int tone = int(i % 6) + 1;
        pics.draw(cr, "charcreate_stand.png", cx + 8, 30, 0.5, 0.5, H);
        // back parts, body, then every worn frame centred on the body's position
        for (const std::string& item : outfits[i]) pics.loadSheet(item + "_Texturedata.plist");
        for (const std::string& item : outfits[i])
            if (pics.hasFrame(item + "_Colour01_Back.png"))
                pics.draw(cr, item + "_Colour01_Back.png", cx, 146, 0.5, 0.5, H);
        pics.draw(cr, "charcreate_body0" + std::to_string(tone) + ".png", cx, 146, 0.5, 0.5, H);
        for (const std::string& item : outfits[i]) {
            // Items whose name starts with "Default_Item" follow the body's number, the others use
            // colour 01. For the third outfit tone is 3, so "Default_Item01" draws
            // "Default_Item01_Colour03.png". Tones repeat after six outfits.
            std::string frame = item.rfind("Default_Item", 0) == 0
                                    ? item + "_Colour0" + std::to_string(tone) + ".png"
                                    : item + "_Colour01.png";
            pics.draw(cr, frame, cx, 146, 0.5, 0.5, H);
        }
    }
    cairo_destroy(cr);
    return out.writePng(outPng);
}

bool writeShopPreview(const std::string& dir, const std::string& logo, const std::string& interior,
                      uint32_t colour, const std::vector<std::pair<std::string, double>>& items,
                      const std::string& outPng) {
    const double W = 480, H = 320;
    Image out(int(W * kScale), int(H * kScale));
    cairo_t* cr = cairo_create(out.surface());
    cairo_scale(cr, kScale, kScale);
    PackPictures pics(dir);
    pics.draw(cr, interior, 0, 0, 0, 0, H);
    pics.draw(cr, "shop_overlay.png", 0, 0, 0, 0, H);
    // The anchor is the middle of the top edge, so the lights hang from the top of the window.
    for (double fx : {0.2083, 0.333, 0.7916, 0.666}) pics.draw(cr, "shop_light.png", W * fx, H, 0.5, 1, H);
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 1.0, about 0.5 and 0.
    double r = ((colour >> 16) & 255) / 255.0, g = ((colour >> 8) & 255) / 255.0, b = (colour & 255) / 255.0;
    for (size_t i = 0; i < items.size() && i < 3; ++i) {
        // The three pages are centred at x = 40, 240 and 440, so the outer two sit near the
        // window's edges. Items after the third are ignored.
        double px = W * 0.5 + (double(i) - 1) * (W - 280);
        double fy = H * 0.475;
        pics.drawTinted(cr, "Item_Background.png", px, fy + 35 - 35, H, 224 / 255.0, 224 / 255.0,
                        224 / 255.0);
        pics.drawTinted(cr, "Item_Button.png", px, fy, H, r, g, b);
        const std::string& item = items[i].first;
        pics.loadSheet(item + "_Texturedata_shop.plist");
        // Only the button's size is wanted; the details below are placed as fractions of it, so
        // they move with the art if its size changes.
        cairo_surface_t* probe = cairo_image_surface_create_from_png((dir + "/Item_Button.png").c_str());
        double frameH = cairo_image_surface_get_height(probe) / kScale,
               frameW = cairo_image_surface_get_width(probe) / kScale;
        cairo_surface_destroy(probe);
        pics.draw(cr, item + "_Colour01_shop.png", px, fy + frameH * 0.5 + items[i].second, 0.5, 0.5, H);
        double left = px - frameW / 2, bottom = fy - frameH / 2;
        // Four style buttons at 0.2, 0.4, 0.6 and 0.8 of the button's width; the selected swatch
        // then goes over the first.
        for (int j = 0; j < 4; ++j)
            pics.draw(cr, "shop_style_button.png", left + (0.2 + 0.2 * j) * frameW, bottom + 0.09 * frameH,
                      0.5, 0.5, H);
        pics.draw(cr, "shop_swatch_selected.png", left + 0.2 * frameW, bottom + 0.09 * frameH, 0.5, 0.5, H);
        pics.draw(cr, "shop_coins.png", left + 0.11 * frameW, bottom + 0.24 * frameH, 0.5, 0.5, H);
        pics.draw(cr, "shop_cart.png", left + 0.98 * frameW, bottom + 0.98 * frameH, 0.5, 0.5, H);
    }
    // The sign, back button and money box come after the shelf pages so that nothing on the pages
    // covers them.
    pics.draw(cr, logo, W * 0.5, H - 28, 0.5, 0.5, H);
    pics.draw(cr, "UI_Back.png", 5, H - 5, 0, 1, H);
    pics.draw(cr, "UI_Money.png", W - 0.67 * 116, H - 20, 0.5, 0.5, H);
    cairo_destroy(cr);
    return out.writePng(outPng);
}

}  // namespace assetgen
