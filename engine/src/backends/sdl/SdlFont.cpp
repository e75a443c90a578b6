// Faces through SDL_ttf. Font sizes are pixels: SDL_ttf's default 72 dpi makes one point one pixel.
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "backends/sdl/SdlLateLibrary.h"
#include "engine/Font.h"
#include "engine/Log.h"

namespace engine {

namespace {
TTF_Font* face(void* p) {
    return static_cast<TTF_Font*>(p);
}

// SDL_ttf brings FreeType, HarfBuzz and GLib; it is opened when a face is first asked for, so
// start-up (whose first frames draw no text) and runs without text never load them.
#define ENGINE_TTF_CALLS(X)   \
    X(TTF_CloseFont)          \
    X(TTF_FontAscent)         \
    X(TTF_FontDescent)        \
    X(TTF_FontFaceStyleName)  \
    X(TTF_FontHeight)         \
    X(TTF_FontLineSkip)       \
    X(TTF_GlyphIsProvided32)  \
    X(TTF_Init)               \
    X(TTF_OpenFont)           \
    X(TTF_RenderUTF8_Blended) \
    X(TTF_SetFontHinting)     \
    X(TTF_SetFontStyle)       \
    X(TTF_SizeUTF8)           \
    X(TTF_WasInit)

// One pointer for each listed call, named like the function, so ttf().TTF_OpenFont(...) reads like
// a direct call. A new call needs only its name in the list: the member and its lookup both follow
// from it.
struct Ttf {
    ENGINE_TTF_CALLS(ENGINE_LATE_POINTER)
};

const Ttf* openTtf() {
    // The lambda runs once, on the first call, and its result is kept even when it is null: after
    // a failed load or start, later calls return null without trying or logging again.
    static const Ttf* const ttf = []() -> const Ttf* {
        static Ttf t;
        auto lookup = [](void* library, Ttf& calls, const char*& missing) {
            ENGINE_TTF_CALLS(ENGINE_LATE_LOOKUP)
        };
        if (!lateLibrary("libSDL2_ttf-2.0.so.0", "#FONT", "SDL_ttf", t, lookup)) return nullptr;
        if (!t.TTF_WasInit() && t.TTF_Init() != 0) {
            log("#FONT: SDL_ttf could not start: %s", TTF_GetError());
            return nullptr;
        }
        return &t;
    }();
    return ttf;
}

bool ensureTtf() {
    return openTtf() != nullptr;
}

// Only reached through a face, which exists only once SDL_ttf is open.
const Ttf& ttf() {
    return *openTtf();
}

// One line of text as SDL_ttf wants it: NUL-terminated.
std::string terminated(std::string_view s) {
    return std::string(s);
}
}  // namespace

// Two maps from (file, pixel size) to an open face. Each holds a reference, so a face outlives its
// users until purgeCache() lets it go. Font::get fills the first, openEmboldened the second.
struct FontCacheAccess {
    using Key = std::pair<std::string, int>;
    static std::map<Key, RefPtr<Font>>& cache() {
        static std::map<Key, RefPtr<Font>> c;
        return c;
    }
    // Emboldened copies of faces without a bold of their own, behind bold faces.
    static std::map<Key, RefPtr<Font>>& emboldened() {
        static std::map<Key, RefPtr<Font>> c;
        return c;
    }
    static RefPtr<Font> openEmboldened(const std::string& file, int px) {
        auto& cache = emboldened();
        Key key{file, px};
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        RefPtr<Font> font = open(file, px);
        if (!font) return nullptr;
        // The style is a setting of the TTF_Font itself, so it goes on a face opened for this map
        // alone; set on one from cache(), it would embolden the text of everyone sharing that
        // face.
        ttf().TTF_SetFontStyle(face(font->face_), TTF_STYLE_BOLD);
        cache[key] = font;
        return font;
    }
    static RefPtr<Font> open(const std::string& file, int px) {
        TTF_Font* f = ttf().TTF_OpenFont(file.c_str(), px);
        if (!f) return nullptr;
        // Sub-pixel placement keeps widths true to the font's metrics at every size, so
        // layouts made against the Arial metrics hold on both 1x and 2x screens.
        ttf().TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
        // The Font owns f from here on and closes it in its destructor.
        return RefPtr<Font>(new Font(file, px, f));
    }
};

Font::Font(std::string file, int pixelSize, void* f)
    : file_(std::move(file)), pixelSize_(pixelSize), face_(f) {}

Font::~Font() {
    if (face_) ttf().TTF_CloseFont(face(face_));
}

// The name is resolved to a file first, so two names for one file share a face. When that file
// does not open, a fallback file is tried; null comes back only if SDL_ttf is unavailable or the
// fallback fails too.
RefPtr<Font> Font::get(const std::string& nameOrFile, int pixelSize) {
    if (!ensureTtf()) return nullptr;
    // Clamped before the key is made, so sizes 0 and 1 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 2048);
    std::string file = fontFileForName(nameOrFile);
    auto& cache = FontCacheAccess::cache();
    FontCacheAccess::Key key{file, pixelSize};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    RefPtr<Font> font = FontCacheAccess::open(file, pixelSize);
    if (!font) {
        logMissingResource("font file " + file, TTF_GetError());
        std::string fallback = fontFileForName("");
        if (fallback != file) {
            FontCacheAccess::Key fallbackKey{fallback, pixelSize};
            if (auto it = cache.find(fallbackKey); it != cache.end()) return it->second;
            font = FontCacheAccess::open(fallback, pixelSize);
        }
        if (!font) return nullptr;
    }
    // A fallback opened just above is stored under the requested file, so the next request finds
    // it without opening or logging again.
    cache[key] = font;
    return font;
}

void Font::purgeCache() {
    // Going through cache() first lets a bold face drop its references to emboldened faces before
    // those are looked at. A count of 1 means the map is the last holder.
    for (auto* cache : {&FontCacheAccess::cache(), &FontCacheAccess::emboldened()})
        for (auto it = cache->begin(); it != cache->end();) {
            if (it->second->referenceCount() == 1)
                it = cache->erase(it);
            else
                ++it;
        }
}

size_t Font::cachedFaceCount() {
    return FontCacheAccess::cache().size() + FontCacheAccess::emboldened().size();
}

namespace {
bool isBoldFace(TTF_Font* f) {
    const char* style = ttf().TTF_FontFaceStyleName(f);
    // Matches "Bold Italic" as well as "Bold"; a null style name counts as not bold.
    return style && std::string_view(style).find("Bold") != std::string_view::npos;
}
}  // namespace

int Font::ascent() const {
    return ttf().TTF_FontAscent(face(face_));
}
int Font::descent() const {
    return ttf().TTF_FontDescent(face(face_));
}
int Font::height() const {
    return ttf().TTF_FontHeight(face(face_));
}
int Font::lineSkip() const {
    return ttf().TTF_FontLineSkip(face(face_));
}

bool Font::hasGlyph(char32_t codePoint) const {
    return ttf().TTF_GlyphIsProvided32(face(face_), codePoint) != 0;
}

// Picks the face that draws one character: this one if it has the glyph, else the first fallback
// that does, else this one again. The result may therefore lack the glyph, which is why
// missingGlyphs() asks hasGlyph once more.
const Font& Font::faceFor(char32_t codePoint) const {
    if (codePoint < 0x20 || hasGlyph(codePoint)) return *this;
    if (!fallbacksOpened_) {
        // Set before the loop, so the files are tried once even if none of them opens.
        fallbacksOpened_ = true;
        for (const std::string& file : fallbackFontFiles()) {
            const std::string path = fontFileForName(file);
            if (path == file_) continue;
            // A bold caption stays bold in its fallback characters (SDL_ttf emboldens only a
            // face that has no bold of its own).
            RefPtr<Font> f = isBoldFace(face(face_)) ? FontCacheAccess::openEmboldened(path, pixelSize_)
                                                     : Font::get(path, pixelSize_);
            // Font::get may answer with the face of another file when path does not open;
            // comparing the file keeps such a substitute out.
            if (f && f->file() == path) fallbacks_.push_back(f);
        }
    }
    for (const RefPtr<Font>& f : fallbacks_)
        if (f->hasGlyph(codePoint)) return *f;
    return *this;
}

std::vector<char32_t> Font::missingGlyphs(std::string_view utf8) const {
    std::vector<char32_t> missing;
    // No increment here: utf8Decode moves i past the character it reads.
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = utf8Decode(utf8, i);
        if (cp < 0x20) continue;
        const Font& f = faceFor(cp);
        if (!f.hasGlyph(cp) && std::find(missing.begin(), missing.end(), cp) == missing.end())
            missing.push_back(cp);
    }
    return missing;
}

namespace {
// Calls fn(face, run) for each stretch of the text one face draws.
template <typename Fn>
void forEachRun(const Font& primary, std::string_view utf8, Fn fn) {
    // A run ends where the face changes. For two letters, a three-byte character from a fallback
    // face and one more letter, fn gets bytes 0-1, then 2-4, then byte 5 from the call after the
    // loop.
    size_t runStart = 0;
    const Font* runFace = nullptr;
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        const Font* f = &primary.faceFor(utf8Decode(utf8, i));
        if (runFace && f != runFace) {
            fn(*runFace, utf8.substr(runStart, at - runStart));
            runStart = at;
        }
        runFace = f;
    }
    if (runFace) fn(*runFace, utf8.substr(runStart));
}

int measureRun(TTF_Font* f, std::string_view run) {
    int w = 0, h = 0;
    if (ttf().TTF_SizeUTF8(f, terminated(run).c_str(), &w, &h) != 0) return 0;
    return w;
}
}  // namespace

int Font::measure(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    int w = 0;
    forEachRun(*this, utf8,
               [&](const Font& f, std::string_view run) { w += measureRun(face(f.face_), run); });
    return w;
}

void Font::drawLine(std::string_view utf8, uint8_t* rgba, int bufWidth, int bufHeight, int x, int y) const {
    if (utf8.empty() || !rgba) return;
    forEachRun(*this, utf8, [&](const Font& f, std::string_view run) {
        // Runs of a fallback face share this face's baseline.
        f.drawRun(run, rgba, bufWidth, bufHeight, x, y + ascent() - f.ascent());
        // Moves on by the same width per run that measure() adds up, so the drawn line ends where
        // the measured one does.
        x += measureRun(face(f.face_), run);
    });
}

void Font::drawRun(std::string_view utf8, uint8_t* rgba, int bufWidth, int bufHeight, int x, int y) const {
    SDL_Surface* s =
        ttf().TTF_RenderUTF8_Blended(face(face_), terminated(utf8).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* argb = s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return;
    }
    SDL_LockSurface(argb);
    // Clips the surface to the buffer. A 40 pixel wide surface at x = 90 in a 100 pixel buffer
    // gives x1 = 10; at x = -3, x0 is 3. Wholly outside, x1 is not above x0 and no pixel is
    // written.
    int x0 = std::max(0, -x), x1 = std::min(argb->w, bufWidth - x);
    int y0 = std::max(0, -y), y1 = std::min(argb->h, bufHeight - y);
    for (int row = y0; row < y1; ++row) {
        auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
        uint8_t* dst = rgba + (static_cast<size_t>(y + row) * bufWidth + x) * 4;
        for (int col = x0; col < x1; ++col) {
            uint8_t a = static_cast<uint8_t>(src[col] >> 24);
            uint8_t* d = dst + col * 4;
            d[0] = d[1] = d[2] = 255;
            // The larger alpha wins where glyphs overlap: 120 drawn over 200 leaves 200, so a
            // later run never thins an earlier one.
            d[3] = std::max(d[3], a);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

}  // namespace engine
