#pragma once
// TrueType faces and the text layout that labels and text fields share.
//
// The game names fonts by their platform names ("Arial-BoldMT", "arial"); we map those to the
// metric-compatible Liberation faces. A face is opened once per (file, pixel size) and shared.
// Layout works in pixels of the face (points x content scale), so 2x screens get crisp text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Where the font files live. Starts at the build-time default; a program may point it elsewhere.
const std::string& fontDirectory();
void setFontDirectory(const std::string& dir);

// Adds or replaces a name -> file mapping (a file name inside the font directory, or a path).
void registerFontAlias(const std::string& name, const std::string& file);

// Full path of the file for a font name. Names match case-insensitively; a name that is itself
// a .ttf/.otf file is looked up as a path, then inside the font directory. Unknown names fall
// back to Liberation Sans Regular and are logged once per name.
std::string fontFileForName(const std::string& name);

// Faces tried, in order, for a character the requested face lacks (a CJK face behind a Latin
// one), so mixed texts draw whole. Files as for fontFileForName. The application sets the list;
// a fallback face is opened only when a text first needs it. Behind a bold face, a fallback
// without a bold style of its own is emboldened, so a caption keeps one weight.
void setFallbackFontFiles(std::vector<std::string> files);
const std::vector<std::string>& fallbackFontFiles();

// One face at one pixel size. Owned through the font cache; never closed while referenced.
class Font : public Ref {
  public:
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A shared face for a font name (see fontFileForName) or file, at pixelSize (>= 1).
    // Returns null when the file cannot be opened at all (logged).
    static RefPtr<Font> get(const std::string& nameOrFile, int pixelSize);
    // Drops faces nothing else holds.
    static void purgeCache();
    static size_t cachedFaceCount();

    const std::string& file() const { return file_; }
    int pixelSize() const { return pixelSize_; }
    int ascent() const;
    int descent() const;   // negative, below the baseline
    int height() const;    // ascent - descent
    int lineSkip() const;  // baseline to baseline

    // Whether this face itself has a glyph for the code point (fallbacks not asked).
    bool hasGlyph(char32_t codePoint) const;
    // Code points of the text that neither this face nor any fallback face can draw, in order
    // of first appearance; line breaks and other control characters are not asked for.
    std::vector<char32_t> missingGlyphs(std::string_view utf8) const;
    // The face that draws a code point: this one, the first fallback that has it, else this one.
    const Font& faceFor(char32_t codePoint) const;

    // Width in pixels of one line of UTF-8 text (kerning included within each face's run).
    int measure(std::string_view utf8) const;
    // Draws one line as white glyphs whose alpha is coverage, into an RGBA8888 buffer
    // (rows top first), with its top-left at (x, y). Pixels outside the buffer are skipped;
    // coverage combines with what is there (max), so overlapping lines stay clean.
    void drawLine(std::string_view utf8, uint8_t* rgba, int bufWidth, int bufHeight, int x, int y) const;

  private:
    Font(std::string file, int pixelSize, void* face);
    void drawRun(std::string_view utf8, uint8_t* rgba, int bufWidth, int bufHeight, int x, int y) const;

    std::string file_;
    int pixelSize_;
    void* face_;                                   // the backend's face handle
    mutable std::vector<RefPtr<Font>> fallbacks_;  // opened on first need
    mutable bool fallbacksOpened_ = false;
    friend struct FontCacheAccess;
};

// The result of laying a text out in a box, in pixels, origin top-left.
struct TextLine {
    std::string text;
    int x = 0;      // left edge after horizontal alignment
    int y = 0;      // top edge after vertical alignment
    int width = 0;  // measured width
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0;   // bitmap width: the box width, or the widest line when there is no box
    int height = 0;  // bitmap height: the box height, or lines x line skip when it is free
};

struct TextLayoutRequest {
    std::string_view text;
    int boxWidth = 0;   // 0: no wrapping, width from the text
    int boxHeight = 0;  // 0: height from the text
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

// Breaks the text into lines: at every "\n"; with a box width, also at spaces so that each
// line fits, between two Chinese or Japanese characters (never putting closing punctuation at
// a line start or opening punctuation at a line end; Latin words among them stay whole), and
// inside a word that is wider than the box on its own. Spaces at a wrap point are dropped.
// Lines are then aligned in the box.
TextLayout layoutText(const Font& font, const TextLayoutRequest& request);

// Draws a layout into a fresh RGBA8888 bitmap of layout.width x layout.height.
std::vector<uint8_t> rasterizeText(const Font& font, const TextLayout& layout);

// UTF-8 helpers shared by the text widgets.
size_t utf8Length(std::string_view s);                          // code points; bad bytes count as one
size_t utf8PrefixBytes(std::string_view s, size_t codePoints);  // bytes of the first n code points
size_t utf8LastCharStart(std::string_view s);                   // byte offset of the last code point
// The code point at byte i, moving i past it; a bad byte reads as U+FFFD.
char32_t utf8Decode(std::string_view s, size_t& i);

}  // namespace engine
