// Font names, text layout and UTF-8 helpers. The face itself lives in the SDL backend.
#include "engine/Font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/Log.h"

#ifndef ENGINE_FONT_DIR
// Applies only if the build sets no directory of its own; setFontDirectory can still replace it at
// run time.
#define ENGINE_FONT_DIR "/usr/share/fonts/truetype/liberation2"
#endif

namespace engine {

namespace {
constexpr const char* kRegular = "LiberationSans-Regular.ttf";

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for bytes from 0x80
    // up.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string& fontDir() {
    // Built on first use, so it is ready even for calls made while other globals are being
    // initialised.
    static std::string dir = ENGINE_FONT_DIR;
    return dir;
}

// Lower-case font name -> file. The Arial family maps to the metric-compatible Liberation Sans.
std::map<std::string, std::string>& aliases() {
    // The table is filled once, on the first call; registerFontAlias later changes this same map.
    static std::map<std::string, std::string> m = [] {
        std::map<std::string, std::string> a;
        const std::pair<const char*, const char*> table[] = {
            {"arial", kRegular},
            {"arialmt", kRegular},
            {"arial-regular", kRegular},
            {"helvetica", kRegular},
            {"liberationsans", kRegular},
            {"liberation sans", kRegular},
            {"marker felt", kRegular},
            {"arial-boldmt", "LiberationSans-Bold.ttf"},
            {"arial-bold", "LiberationSans-Bold.ttf"},
            {"arial bold", "LiberationSans-Bold.ttf"},
            {"helvetica-bold", "LiberationSans-Bold.ttf"},
            {"liberationsans-bold", "LiberationSans-Bold.ttf"},
            {"arial-italicmt", "LiberationSans-Italic.ttf"},
            {"arial-italic", "LiberationSans-Italic.ttf"},
            {"arial-bolditalicmt", "LiberationSans-BoldItalic.ttf"},
            {"arial-bolditalic", "LiberationSans-BoldItalic.ttf"},
            {"times new roman", "LiberationSerif-Regular.ttf"},
            {"timesnewromanpsmt", "LiberationSerif-Regular.ttf"},
            {"timesnewromanps-boldmt", "LiberationSerif-Bold.ttf"},
            {"courier", "LiberationMono-Regular.ttf"},
            {"courier new", "LiberationMono-Regular.ttf"},
            {"couriernewpsmt", "LiberationMono-Regular.ttf"},
            {"couriernewps-boldmt", "LiberationMono-Bold.ttf"},
        };
        for (auto& [name, file] : table) a[name] = file;
        return a;
    }();
    return m;
}

std::string inFontDir(const std::string& file) {
    // An alias may name an absolute path and so point outside the font directory.
    if (!file.empty() && file[0] == '/') return file;
    return fontDir() + "/" + file;
}
}  // namespace

const std::string& fontDirectory() {
    return fontDir();
}
void setFontDirectory(const std::string& dir) {
    fontDir() = dir;
}

void registerFontAlias(const std::string& name, const std::string& file) {
    // The key is lowered just as fontFileForName lowers its argument, which makes names
    // case-insensitive. An existing alias, built-in ones included, is replaced.
    aliases()[lower(name)] = file;
}

// Tries the aliases first, then a font file of that name, and ends with Liberation Sans Regular,
// so the result is never empty. The alias and final results are not checked for existence.
std::string fontFileForName(const std::string& name) {
    const std::string key = lower(name);
    if (auto it = aliases().find(key); it != aliases().end()) return inFontDir(it->second);
    // The lowered key lets "Title.TTF" count as a font file, but the file is then looked up under
    // its original spelling.
    if (endsWith(key, ".ttf") || endsWith(key, ".otf") || endsWith(key, ".ttc")) {
        // Only a plain name is looked up in the font directory: no way out of it.
        if (fileExists(name)) return name;
        if (name.find('/') == std::string::npos && name != ".." && fileExists(inFontDir(name)))
            return inFontDir(name);
    }
    static std::set<std::string> reported;
    // insert reports whether the name is new, so each missing font is logged once.
    if (!name.empty() && reported.insert(name).second)
        logMissingResource("font '" + name + "'", "using Liberation Sans Regular");
    return inFontDir(kRegular);
}

namespace {
std::vector<std::string>& fallbackFiles() {
    static std::vector<std::string> files;
    return files;
}
}  // namespace

void setFallbackFontFiles(std::vector<std::string> files) {
    fallbackFiles() = std::move(files);
}
const std::vector<std::string>& fallbackFontFiles() {
    return fallbackFiles();
}

// ---- UTF-8 ----

namespace {
// Length of the sequence starting with byte c; 1 for stray continuation or invalid bytes.
size_t seqLen(unsigned char c) {
    // The high bits of the first byte give the length: 0xE4 is 1110 0100 in binary, so three
    // bytes.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}
// Needs i < s.size(). The result is at least i + 1, which is what lets the loops below end.
size_t nextChar(std::string_view s, size_t i) {
    size_t n = seqLen(static_cast<unsigned char>(s[i]));
    size_t end = std::min(s.size(), i + n);
    // A truncated or broken sequence counts as one byte.
    for (size_t k = i + 1; k < end; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return i + 1;
    return end;
}
}  // namespace

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = nextChar(s, i)) ++n;
    return n;
}

// Returns the byte offset after the first codePoints characters, or the whole size if there are
// fewer. "aéb" with 2 gives 3, as "é" takes two bytes.
size_t utf8PrefixBytes(std::string_view s, size_t codePoints) {
    size_t i = 0;
    while (i < s.size() && codePoints > 0) {
        i = nextChar(s, i);
        --codePoints;
    }
    return i;
}

// Reads the character at i and moves i past it; i must be inside the text. A lone byte from 0x80
// up decodes to U+FFFD.
char32_t utf8Decode(std::string_view s, size_t& i) {
    const size_t start = i;
    i = nextChar(s, i);
    const auto c0 = static_cast<unsigned char>(s[start]);
    const size_t n = i - start;
    if (n == 1) return c0 < 0x80 ? c0 : 0xFFFD;
    // The mask removes the length bits of the first byte, and each later byte adds six bits. For
    // "é", C3 A9: 0xC3 & 0x1F is 3, shifted by six is 0xC0, and with 0x29 it gives 0xE9.
    char32_t cp = c0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t k = start + 1; k < i; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return cp;
}

// Walks from the front so that it agrees with nextChar on where characters begin. "aé" gives 1,
// and an empty text gives 0.
size_t utf8LastCharStart(std::string_view s) {
    if (s.empty()) return 0;
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i = nextChar(s, i)) last = i;
    return last;
}

// ---- layout ----

namespace {
std::string_view rtrimSpaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Scripts written without spaces (Chinese, Japanese) may wrap between any two characters.
bool isIdeographic(char32_t c) {
    // The first range takes in kana and CJK punctuation, the FF00 one the full-width forms. Hangul
    // syllables lie outside, so Korean text wraps at spaces.
    return (c >= 0x2E80 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool isIn(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Punctuation that never starts a line, and punctuation that never ends one.
bool isClosing(char32_t c) {
    // The rows hold full-width marks, small kana and prolonged marks, then ASCII and typographic
    // punctuation.
    return isIn(c,
                U"，。！？、：；）」』】》〉〕〗〙〛〞〟・…‥ー々〜～！），．：；？］｝％"
                U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                U",.!?:;)]}%\u2019\u201D");
}

bool isOpening(char32_t c) {
    return isIn(c, U"（「『【《〈〔〖〘〚〝（［｛＄￥([{$£¥€\u2018\u201C");
}

// A piece of a paragraph that wraps as one: a word, or one ideograph with the punctuation
// that clings to it. `gap` holds the spaces before it, dropped when a line breaks there.
struct Piece {
    // Both are views into the paragraph and live only as long as its text does.
    std::string_view gap, text;
};

// Splits without losing anything: all gaps and texts joined in order give back the paragraph.
// "中文。a" becomes "中", "文。" and "a".
std::vector<Piece> breakPieces(std::string_view para) {
    std::vector<Piece> pieces;
    size_t pos = 0;
    while (pos < para.size()) {
        const size_t gapStart = pos;
        while (pos < para.size() && para[pos] == ' ') ++pos;
        const std::string_view gap = para.substr(gapStart, pos - gapStart);
        if (pos == para.size()) {
            // Trailing spaces form a last piece with an empty text.
            pieces.push_back({gap, {}});
            break;
        }
        const size_t textStart = pos;
        char32_t prev = utf8Decode(para, pos);
        while (pos < para.size() && para[pos] != ' ') {
            // Decoding moves only the copy, so on a break pos still stands at the start of the
            // next piece.
            size_t peek = pos;
            const char32_t next = utf8Decode(para, peek);
            // A break needs an ideograph on at least one side, and is refused before closing or
            // after opening punctuation. Two Latin letters therefore never part here.
            if ((isIdeographic(prev) || isIdeographic(next)) && !isClosing(next) && !isOpening(prev)) break;
            prev = next;
            pos = peek;
        }
        pieces.push_back({gap, para.substr(textStart, pos - textStart)});
    }
    return pieces;
}

// Appends the lines of one paragraph wrapped to boxWidth.
void wrapParagraph(const Font& font, std::string_view para, int boxWidth, std::vector<std::string>& out) {
    // A width of zero or less turns wrapping off. A paragraph that fits is added as it is,
    // trailing spaces included.
    if (boxWidth <= 0 || font.measure(para) <= boxWidth) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    bool started = false;
    bool paragraphStart = true;  // leading spaces of the paragraph are kept
    for (const Piece& piece : breakPieces(para)) {
        // The gap counts only when the piece follows text on the same line or opens the paragraph;
        // after a wrap it is dropped.
        std::string candidate = started || paragraphStart
                                    ? line + std::string(piece.gap) + std::string(piece.text)
                                    : std::string(piece.text);
        paragraphStart = false;
        if (font.measure(candidate) <= boxWidth) {
            line = std::move(candidate);
            started = true;
            continue;
        }
        // The piece doesn't fit, so the line so far is finished, without the spaces at its end,
        // and the piece starts afresh.
        if (started && !rtrimSpaces(line).empty()) out.emplace_back(rtrimSpaces(line));
        line.clear();
        started = false;
        std::string_view word = piece.text;
        if (word.empty()) continue;  // spaces at a wrap point are dropped
        // A word wider than the box on its own is cut at the last character that fits.
        while (font.measure(word) > boxWidth) {
            size_t chars = utf8Length(word);
            // For a single character hi becomes 0, the search is skipped and lo stays 1.
            size_t lo = 1, hi = chars - 1;  // at least one character per line
            // Finds the longest prefix that fits, taking width to grow with length. Ten characters
            // of 10 pixels in a box of 35: 5 is too wide, 3 fits, 4 is too wide, so lo ends at 3.
            while (lo < hi) {
                // Rounded up, since with lo 1 and hi 2 a mid of 1 would leave lo unchanged and the
                // loop would never end.
                size_t mid = (lo + hi + 1) / 2;
                if (font.measure(word.substr(0, utf8PrefixBytes(word, mid))) <= boxWidth)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            size_t bytes = utf8PrefixBytes(word, lo);
            out.emplace_back(word.substr(0, bytes));
            word.remove_prefix(bytes);
            // That was the word's last character, added although it is wider than the box; nothing
            // is left to cut.
            if (chars <= 1) break;
        }
        // The remainder opens the next line, and later pieces may still join it.
        line = std::string(word);
        started = !word.empty();
    }
    if (started || out.empty()) out.emplace_back(rtrimSpaces(line));
}
}  // namespace

// Splits the text at newlines, wraps each paragraph, then places the lines inside the box, or
// inside their own extent where a box side is zero or less. Empty text gives no lines.
TextLayout layoutText(const Font& font, const TextLayoutRequest& req) {
    std::vector<std::string> texts;
    if (!req.text.empty()) {
        size_t pos = 0;
        while (true) {
            size_t nl = req.text.find('\n', pos);
            std::string_view para =
                req.text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            // Lets text with CRLF line ends lay out like text with plain newlines.
            if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
            wrapParagraph(font, para, req.boxWidth, texts);
            // Tested after the paragraph is added, so what follows the last newline counts too:
            // "a\n" gives "a" and an empty paragraph.
            if (nl == std::string_view::npos) break;
            pos = nl + 1;
        }
    }

    TextLayout layout;
    const int skip = font.lineSkip();
    int widest = 0;
    layout.lines.reserve(texts.size());
    for (auto& t : texts) {
        TextLine line;
        // Measured before the text is moved away on the next line.
        line.width = font.measure(t);
        line.text = std::move(t);
        widest = std::max(widest, line.width);
        layout.lines.push_back(std::move(line));
    }
    const int textHeight = static_cast<int>(layout.lines.size()) * skip;
    layout.width = req.boxWidth > 0 ? req.boxWidth : widest;
    layout.height = req.boxHeight > 0 ? req.boxHeight : textHeight;

    int top = 0;
    if (req.boxHeight > 0) {
        // Negative when the text is taller than the box: 60 in a box of 40 gives a top of -10 for
        // Center and -20 for Bottom, so the first lines start above the box.
        const int spare = req.boxHeight - textHeight;
        if (req.vAlign == TextVAlignment::Center) top = spare / 2;
        if (req.vAlign == TextVAlignment::Bottom) top = spare;
    }
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& line = layout.lines[i];
        const int spare = layout.width - line.width;
        // A 40 pixel line in a width of 100 starts at 30 when centred and at 60 when
        // right-aligned.
        line.x = req.hAlign == TextHAlignment::Center  ? spare / 2
                 : req.hAlign == TextHAlignment::Right ? spare
                                                       : 0;
        // Three lines with a skip of 20, centred in a height of 100, start at 20, 40 and 60.
        line.y = top + static_cast<int>(i) * skip;
    }
    return layout;
}

std::vector<uint8_t> rasterizeText(const Font& font, const TextLayout& layout) {
    // Four bytes per pixel. A negative size counts as zero and gives an empty buffer; the cast
    // makes the product a size_t rather than an int.
    std::vector<uint8_t> rgba(static_cast<size_t>(std::max(0, layout.width)) * std::max(0, layout.height) * 4,
                              0);
    // Transparent white, so filtering at glyph edges never darkens the tint.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const TextLine& line : layout.lines)
        font.drawLine(line.text, rgba.data(), layout.width, layout.height, line.x, line.y);
    return rgba;
}

}  // namespace engine
