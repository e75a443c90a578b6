/*
 * Loads sprite sheets into named frames and tracks which sheet gave which name. The file loaders
 * find a sheet and its texture, then addSpriteFramesWithDictionary() parses, checks and stores the
 * frames. The frame, alias, owner, stale and packed-file tables must agree: a name that moves to
 * another giver goes through disown(), and removals end with forgetWhatFramesLeft() unless they
 * clear all tables at once. Frames are shared by reference count, so a purge drops just those
 * nobody else holds.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// A sheet's number as a float, or NaN when it is not finite or too large to be a pixel position
// (the frame is then refused as malformed instead of converting out of range).
float storable(double v) {
    // A NaN fails this comparison too, so it comes out as NaN and is refused later.
    return std::fabs(v) <= 1e7 ? static_cast<float>(v) : NAN;
}

// Numbers of a "{{x,y},{w,h}}" / "{x,y}" string, in order.
std::vector<float> numbersIn(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        // "{{2,3},{40,50}}" yields 2, 3, 40, 50. Whatever cannot start a number is skipped, so
        // braces and commas go unchecked and the callers test only the count.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot parses as nothing; without this step the loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(storable(v));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool parseRect(const Value& v, Rect& out) {
    auto n = numbersIn(v.asString());
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}
// Writes both values or neither, so an optional offset or size that does not parse leaves the
// frame's defaults in place.
bool parsePair(const Value& v, float& a, float& b) {
    auto n = numbersIn(v.asString());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}
float num(const ValueMap& d, const char* key) {
    const Value* v = d.find(key);
    return v ? storable(v->asDouble()) : 0.0f;
}

const ValueMap kNoMetadata;

struct FrameSpec {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Fills f from one frame's dictionary in the layout of the given format. In formats 1 to 3 only
// the rectangle is required, and false means it is absent or does not hold four numbers. Ranges
// are left to frameFault().
bool readFrame(const ValueMap& d, int format, FrameSpec& f) {
    switch (format) {
        case 0:
            f.rect = Rect(num(d, "x"), num(d, "y"), num(d, "width"), num(d, "height"));
            f.offset = Vec2(num(d, "offsetX"), num(d, "offsetY"));
            f.original = Size(std::fabs(num(d, "originalWidth")), std::fabs(num(d, "originalHeight")));
            return true;
        case 1:
        case 2: {
            const Value* frame = d.find("frame");
            if (!frame || !parseRect(*frame, f.rect)) return false;
            if (const Value* o = d.find("offset")) parsePair(*o, f.offset.x, f.offset.y);
            if (const Value* s = d.find("sourceSize")) parsePair(*s, f.original.width, f.original.height);
            if (format == 2)
                if (const Value* r = d.find("rotated")) f.rotated = r->asBool();
            return true;
        }
        case 3: {
            const Value* tr = d.find("textureRect");
            if (!tr || !parseRect(*tr, f.rect)) return false;
            // spriteSize replaces only the size; the origin stays that of textureRect.
            if (const Value* sz = d.find("spriteSize")) {
                float w = 0, h = 0;
                if (parsePair(*sz, w, h)) f.rect.size = Size(w, h);
            }
            if (const Value* r = d.find("textureRotated")) f.rotated = r->asBool();
            if (const Value* o = d.find("spriteOffset")) parsePair(*o, f.offset.x, f.offset.y);
            if (const Value* s = d.find("spriteSourceSize"))
                parsePair(*s, f.original.width, f.original.height);
            if (const Value* a = d.find("aliases"))
                for (const Value& alias : a->asArray())
                    if (!alias.asString().empty()) f.aliases.push_back(alias.asString());
            return true;
        }
        default:
            return false;
    }
}

// Why a frame cannot be used, or "" when it can: every number finite, sizes not negative and
// within the picture limit, and the stored area inside the texture (a rotated frame is stored
// turned, so its rectangle's width runs down the texture). Checked before anything is cut.
std::string frameFault(const FrameSpec& f, Size texPx) {
    const float lim = static_cast<float>(kMaxImageDimension);
    // Must come first: comparisons with NaN are false, so the range tests below would let it
    // through.
    for (float v : {f.rect.origin.x, f.rect.origin.y, f.rect.size.width, f.rect.size.height, f.offset.x,
                    f.offset.y, f.original.width, f.original.height})
        if (!std::isfinite(v)) return "holds a number that is not finite or out of range";
    if (f.rect.size.width < 0 || f.rect.size.height < 0) return "has a negative size";
    char buf[160];
    if (f.rect.size.width > lim || f.rect.size.height > lim || f.original.width > lim ||
        f.original.height > lim || std::fabs(f.offset.x) > lim || std::fabs(f.offset.y) > lim) {
        std::snprintf(buf, sizeof buf, "asks for %gx%g (source %gx%g), more than the %dx%d limit",
                      f.rect.size.width, f.rect.size.height, f.original.width, f.original.height,
                      kMaxImageDimension, kMaxImageDimension);
        return buf;
    }
    // A rotated {{100,0},{60,20}} covers 20 by 60 pixels, ends at x 120 and y 60 and fits a 128x64
    // texture; unrotated it would end at x 160 and be refused. Half a pixel of overshoot is
    // tolerated.
    const float areaW = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float areaH = f.rotated ? f.rect.size.width : f.rect.size.height;
    if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + areaW > texPx.width + 0.5f ||
        f.rect.origin.y + areaH > texPx.height + 0.5f) {
        std::snprintf(buf, sizeof buf, "%s{{%g,%g},{%g,%g}} lies outside its %gx%g texture",
                      f.rotated ? "rotated " : "", f.rect.origin.x, f.rect.origin.y, f.rect.size.width,
                      f.rect.size.height, texPx.width, texPx.height);
        return buf;
    }
    return "";
}

// Keeps the trailing slash, so "ui/menu.plist" gives "ui/", and returns an empty string when there
// is none. Either way a file name can be appended directly.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string withoutExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "v1.2/menu" stays whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::SpriteFrameCache() {
    hookPurge();
}

// Re-registered whenever the cache stops being empty (see TextureCache::hookPurge).
void SpriteFrameCache::hookPurge() {
    Director& d = Director::getInstance();
    // Zero means nothing is registered yet. The old callback goes first so that the cache does not
    // end up registered twice.
    if (purgeId_) d.removePurgeCallback(purgeId_);
    purgeId_ = d.addPurgeCallback([this] { removeUnusedSpriteFrames(); });
}

// Resolves and parses a sheet for the file loaders. AlreadyLoaded comes back before parsing, with
// the sheet argument untouched, and the loaders treat it as success. The full path is handed back
// because it is the key under which the sheet owns its frames.
SpriteFrameCache::SheetFile SpriteFrameCache::readSheetFile(const std::string& plist, std::string& fullPath,
                                                            ValueMap& sheet) const {
    fullPath = FileUtils::getInstance().fullPathForFilename(plist);
    if (fullPath.empty()) {
        logMissingResource(plist, "sprite sheet");
        return SheetFile::Failed;
    }
    if (isLoaded(fullPath)) return SheetFile::AlreadyLoaded;
    sheet = Plist::dictionaryFromFile(fullPath);
    if (sheet.empty()) {
        log("#SPRITE_FRAMES: %s is not a usable sprite sheet", plist.c_str());
        return SheetFile::Failed;
    }
    return SheetFile::Read;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

// An empty textureFile lets the sheet pick its texture: textureFileName, then realTextureFileName,
// then the sheet's own path with .png. A sheet already loaded returns true and keeps its present
// texture, whatever textureFile says.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    std::string fullPath;
    ValueMap sheet;
    if (SheetFile got = readSheetFile(plist, fullPath, sheet); got != SheetFile::Read)
        return got == SheetFile::AlreadyLoaded;
    const Value* framesValue = sheet.find("frames");
    if (!framesValue || !framesValue->isDictionary()) {
        log("#SPRITE_FRAMES: %s has no frames dictionary", plist.c_str());
        return false;
    }
    std::string texturePath = textureFile;
    if (texturePath.empty()) {
        const Value* metaValue = sheet.find("metadata");
        const ValueMap& meta = metaValue ? metaValue->asDictionary() : kNoMetadata;
        std::string named = meta.contains("textureFileName") ? meta.find("textureFileName")->asString() : "";
        if (named.empty() && meta.contains("realTextureFileName"))
            named = meta.find("realTextureFileName")->asString();
        if (named.empty()) {
            texturePath = withoutExtension(plist) + ".png";
        } else if (!FileUtils::isPlainName(named)) {
            // The sheet names a file beside itself, never a path of its own choosing.
            log("#SPRITE_FRAMES: %s: texture name \"%s\" is not a plain file name; refused", plist.c_str(),
                named.c_str());
            return false;
        } else {
            // The texture lives next to the sheet; fall back to the name on its own.
            texturePath = directoryOf(plist) + named;
            if (!FileUtils::getInstance().isFileExist(texturePath)) texturePath = named;
        }
    }
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        log("#SPRITE_FRAMES: %s: texture %s could not be loaded", plist.c_str(), texturePath.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(sheet, texture, fullPath)) return false;
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, RefPtr<Texture> texture) {
    if (!texture) return addSpriteFramesWithFile(plist);
    std::string fullPath;
    ValueMap sheet;
    if (SheetFile got = readSheetFile(plist, fullPath, sheet); got != SheetFile::Read)
        return got == SheetFile::AlreadyLoaded;
    return addSpriteFramesWithDictionary(sheet, texture, fullPath);
}

// Adds the frames of a parsed sheet under sourceName, the key for ownership and reloading. The
// texture must not be null. A missing format counts as 0. Bad frames are logged and skipped
// singly, so true means the sheet was taken in, not that each frame was.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, RefPtr<Texture> texture,
                                                     const std::string& sourceName) {
    const Value* framesValue = sheet.find("frames");
    if (!framesValue || !framesValue->isDictionary()) {
        log("#SPRITE_FRAMES: %s has no frames dictionary", sourceName.c_str());
        return false;
    }
    const Value* metaValue = sheet.find("metadata");
    const Value* formatValue = metaValue ? metaValue->asDictionary().find("format") : nullptr;
    const int format = formatValue ? static_cast<int>(formatValue->asInt()) : 0;
    if (format < 0 || format > 3) {
        log("#SPRITE_FRAMES: %s uses unsupported format %d", sourceName.c_str(), format);
        return false;
    }
    if (frames_.empty()) hookPurge();
    const Size texPx = texture->getContentSizeInPixels();
    // The sheet counts as loaded again from here. On a reload its set still holds the names it
    // kept; those found again get new frame objects, while holders of the old ones keep them
    // alive.
    staleFiles_.erase(sourceName);
    std::set<std::string>& names = framesOfFile_[sourceName];
    for (const auto& [name, desc] : framesValue->asDictionary()) {
        FrameSpec spec;
        if (!desc.isDictionary() || !readFrame(desc.asDictionary(), format, spec)) {
            log("#SPRITE_FRAMES: %s: frame \"%s\" is malformed, skipped", sourceName.c_str(), name.c_str());
            continue;
        }
        if (std::string fault = frameFault(spec, texPx); !fault.empty()) {
            log("#SPRITE_FRAMES: %s: frame \"%s\" %s; skipped", sourceName.c_str(), name.c_str(),
                fault.c_str());
            continue;
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::createWithPixels(texture, spec.rect, spec.rotated, spec.offset, spec.original);
        frame->setName(name);
        // A name another sheet already gave belongs to this sheet from now on.
        disown(name, sourceName);
        // A loose file packed by another sheet must not resolve to this sheet's frame of the same
        // name. recordPackedFiles() enters it again if this sheet packs that file.
        if (auto p = packedFiles_.find(name); p != packedFiles_.end() && p->second != sourceName)
            packedFiles_.erase(p);
        frames_[name] = frame;
        names.insert(name);
        for (const std::string& alias : spec.aliases) aliases_[alias] = name;
    }
    // Runs after the loop because it accepts only names this sheet now owns.
    recordPackedFiles(sheet, sourceName);
    // Rotated frames draw from upright copies; cut them all from one load of the pixels.
    std::vector<SpriteFrame*> rotated;
    for (const std::string& n : names)
        if (auto it = frames_.find(n);
            it != frames_.end() && it->second->isRotated() && it->second->getTexture() == texture.get())
            rotated.push_back(it->second.get());
    if (!rotated.empty()) {
        // Pixels loaded beforehand stay; those loaded here are released. If loading fails, no
        // frame is marked as tried, and uprightTexture() makes its attempt when next asked.
        const bool had = texture->hasPixels();
        if (texture->loadPixels()) {
            for (SpriteFrame* f : rotated) f->uprightTexture();
            if (!had) texture->releasePixels();
        }
    }
    return true;
}

// Notes which loose files this sheet holds a copy of, so packedFrameForFile() can offer the frame
// instead. A file qualifies only if a frame of exactly that name passed the checks.
void SpriteFrameCache::recordPackedFiles(const ValueMap& sheet, const std::string& sourceName) {
    const Value* metaValue = sheet.find("metadata");
    const Value* packed = metaValue ? metaValue->asDictionary().find("packedFiles") : nullptr;
    if (!packed) return;
    const std::set<std::string>& names = framesOfFile_[sourceName];
    for (const Value& v : packed->asArray()) {
        const std::string file = v.asString();
        if (file.empty()) continue;
        if (!names.count(file)) {
            // Showing the loose file is still right; only the sharing is lost.
            log("#SPRITE_FRAMES: %s: packed file \"%s\" has no usable frame; the file is used",
                sourceName.c_str(), file.c_str());
            continue;
        }
        packedFiles_[file] = sourceName;
    }
}

void SpriteFrameCache::forgetPackedFilesOf(const std::string& sourceName) {
    for (auto it = packedFiles_.begin(); it != packedFiles_.end();)
        it = it->second == sourceName ? packedFiles_.erase(it) : std::next(it);
}

// Null means no sheet frame can replace the loose file. A frame of that name is not enough: the
// sheet that packed the file must still own the name, or the frame may be a different picture.
SpriteFrame* SpriteFrameCache::packedFrameForFile(const std::string& file) const {
    auto p = packedFiles_.find(file);
    if (p == packedFiles_.end()) return nullptr;
    auto sheet = framesOfFile_.find(p->second);
    if (sheet == framesOfFile_.end() || !sheet->second.count(file)) return nullptr;
    auto f = frames_.find(file);
    return f == frames_.end() ? nullptr : f->second.get();
}

// Takes in a frame that belongs to no sheet. With an empty owner, a sheet that had the name loses
// it and becomes stale. A frame that already has a name keeps it, so getName() can differ from the
// key.
void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (!frame || name.empty()) return;
    packedFiles_.erase(name);  // whatever is added by hand is no copy of the file
    disown(name, std::string());
    if (frames_.empty()) hookPurge();
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = std::move(frame);
}

std::string SpriteFrameCache::resolveAlias(const std::string& name) const {
    auto it = aliases_.find(name);
    return it == aliases_.end() ? name : it->second;
}

// A real name wins over an alias spelled the same. The pointer is borrowed: a caller that takes no
// reference can lose the frame at the next purge.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) it = frames_.find(resolveAlias(name));
    if (it == frames_.end()) {
        logMissingResource(name, "sprite frame");
        return nullptr;
    }
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) || frames_.count(resolveAlias(name));
}

// Accepts a name or an alias and removes the real frame with its aliases. Ownership sets are left
// alone, so callers must run forgetWhatFramesLeft() afterwards.
void SpriteFrameCache::eraseFrame(const std::string& name) {
    const std::string real = frames_.count(name) ? name : resolveAlias(name);
    frames_.erase(real);
    packedFiles_.erase(real);
    for (auto it = aliases_.begin(); it != aliases_.end();) {
        it = (it->first == name || it->second == real) ? aliases_.erase(it) : std::next(it);
    }
}

// A stale sheet is still listed as an owner, so being listed is not enough.
bool SpriteFrameCache::isLoaded(const std::string& sourceName) const {
    return framesOfFile_.count(sourceName) && !staleFiles_.count(sourceName);
}

// A sheet that lost a frame is read again when next asked for; until then it still owns (and a
// removal from its file still removes) the frames it has left.
void SpriteFrameCache::disown(const std::string& name, const std::string& newOwner) {
    for (auto& [file, owned] : framesOfFile_)
        if (file != newOwner && owned.erase(name)) staleFiles_.insert(file);
}

// Whatever took frames away, the sheets they came from count as not loaded (else loading them
// again does nothing and their frames stay missing: blank sprites after a purge), and aliases of
// frames gone go too.
void SpriteFrameCache::forgetWhatFramesLeft() {
    for (auto it = aliases_.begin(); it != aliases_.end();)
        it = frames_.count(it->second) ? std::next(it) : aliases_.erase(it);
    // If a sheet owns frames a and b and a is gone, its set shrinks to b and it turns stale, so
    // the next load parses it again. With both gone its entry is dropped.
    for (auto it = framesOfFile_.begin(); it != framesOfFile_.end();) {
        std::set<std::string>& owned = it->second;
        bool lost = false;
        for (auto n = owned.begin(); n != owned.end();) {
            if (frames_.count(*n)) {
                ++n;
                continue;
            }
            if (auto p = packedFiles_.find(*n); p != packedFiles_.end() && p->second == it->first)
                packedFiles_.erase(p);
            n = owned.erase(n);
            lost = true;
        }
        if (lost) staleFiles_.insert(it->first);
        // Needs a loss in this pass: a sheet that never had a usable frame keeps its empty entry
        // and still counts as loaded.
        if (lost && owned.empty()) {
            forgetPackedFilesOf(it->first);
            staleFiles_.erase(it->first);
            it = framesOfFile_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    eraseFrame(name);
    forgetWhatFramesLeft();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(plist);
    // A path that does not resolve is tried as given, which also reaches sheets added from a
    // dictionary under another source name.
    auto it = framesOfFile_.find(fullPath.empty() ? plist : fullPath);
    if (it == framesOfFile_.end()) return;
    // eraseFrame() does not change this set, so the loop stays valid. The entry itself goes last,
    // since its key is still needed below.
    for (const std::string& name : it->second) eraseFrame(name);
    forgetPackedFilesOf(it->first);
    staleFiles_.erase(it->first);
    framesOfFile_.erase(it);
    forgetWhatFramesLeft();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture* texture) {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getTexture() == texture) {
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) forgetWhatFramesLeft();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->referenceCount() == 1) {
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) forgetWhatFramesLeft();
}

// Clears the five tables together, so they agree without further work. Frames held elsewhere live
// on, and a sheet asked for again is read afresh.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    framesOfFile_.clear();
    staleFiles_.clear();
    packedFiles_.clear();
}

}  // namespace engine
