/*
 * Reads XML property lists into Value trees and writes such trees back as XML. Reading from a file
 * goes through parseFile(), which finds and loads the text, and then Plist::parse(), where a
 * Parser walks the tinyxml2 tree recursively, one call per element. The first error ends the walk,
 * is logged, and turns the whole result into a null Value, so callers never see half a list.
 * Writing runs the other way through writeValue(), which recurses over the Value types and escapes
 * text so that the reader gets the same characters back.
 */
#include "engine/Plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Deeper nesting than any real list; keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 90;

// Holds the state of one parse: the options and the first error. The methods return false once
// something has failed, and each caller passes that straight up. An output value is assigned only
// when its element was read completely.
struct Parser {
    Plist::Options options;
    std::string error;

    // Returns false so that a caller can report and leave in one statement. Only the first message
    // is kept, because it names the place where the trouble began.
    bool fail(const tinyxml2::XMLElement* at, const std::string& what) {
        if (error.empty()) error = "line " + std::to_string(at ? at->GetLineNum() : 0) + ": " + what;
        return false;
    }

    // GetText() gives null for an element without text, such as <string/>, which counts here as an
    // empty string.
    static std::string text(const tinyxml2::XMLElement* e) {
        const char* t = e->GetText();
        return t ? std::string(t) : std::string();
    }

    static std::string trimmed(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // Picks the reader by tag name. The root comes in at depth 0 and containers pass depth + 1, so
    // depths 0 to 90 are accepted and 91 fails. The document must stay alive meanwhile, as the tag
    // is a view into it.
    bool element(const tinyxml2::XMLElement* e, Value& out, int depth) {
        if (depth > kMaxDepth) return fail(e, "nesting deeper than " + std::to_string(kMaxDepth));
        std::string_view tag = e->Name();
        if (tag == "dict") return dict(e, out, depth);
        if (tag == "array") return array(e, out, depth);
        if (tag == "string") {
            out = Value(text(e));
            return true;
        }
        if (tag == "integer") return integer(e, out);
        if (tag == "real") return real(e, out);
        if (tag == "true" || tag == "false") {
            // With leavesAsStrings the value becomes the text "true" or "false" instead of a Bool.
            out = options.leavesAsStrings ? Value(std::string(tag)) : Value(tag == "true");
            return true;
        }
        if (tag == "date" || tag == "data") {
            // Dates and data stay text. Only the outer whitespace goes; line breaks inside a block
            // of data are kept.
            out = Value(trimmed(text(e)));
            return true;
        }
        return fail(e, "unknown element <" + std::string(tag) + ">");
    }

    bool integer(const tinyxml2::XMLElement* e, Value& out) {
        std::string t = trimmed(text(e));
        if (t.empty()) return fail(e, "empty <integer>");
        // strtoll() sets errno on overflow but does not clear it on success, so a stale ERANGE
        // from an earlier call would reject a good number.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // The whole text must be consumed: "12" leaves end at the terminator, while "12px" stops
        // at the p and fails. Trailing blanks would fail too, hence the trimming first.
        if (*end != '\0') return fail(e, "<integer> is not a whole number: \"" + t + "\"");
        if (errno == ERANGE) return fail(e, "<integer> out of range: \"" + t + "\"");
        // The text is checked even when it is kept as a string, and it keeps its spelling: "007"
        // stays "007" rather than becoming 7.
        out = options.leavesAsStrings ? Value(t) : Value(static_cast<int64_t>(v));
        return true;
    }

    bool real(const tinyxml2::XMLElement* e, Value& out) {
        std::string t = trimmed(text(e));
        if (t.empty()) return fail(e, "empty <real>");
        char* end = nullptr;
        // strtod() also accepts "nan", "inf" and "-inf", the words realText() writes, so those
        // values survive a round trip.
        double v = std::strtod(t.c_str(), &end);
        if (*end != '\0') return fail(e, "<real> is not a number: \"" + t + "\"");
        out = options.leavesAsStrings ? Value(t) : Value(v);
        return true;
    }

    bool array(const tinyxml2::XMLElement* e, Value& out, int depth) {
        ValueArray items;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value v;
            if (!element(c, v, depth + 1)) return false;
            items.push_back(std::move(v));
        }
        out = Value(std::move(items));
        return true;
    }

    // Children must alternate between a <key> and its value. Each pass of the loop consumes one
    // such pair.
    bool dict(const tinyxml2::XMLElement* e, Value& out, int depth) {
        ValueMap map;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0)
                return fail(c, "<" + std::string(c->Name()) + "> where a <key> was expected in <dict>");
            std::string key = text(c);
            auto* v = c->NextSiblingElement();
            if (!v) return fail(c, "key \"" + key + "\" has no value");
            // Two keys in a row mean that the first has no value. Without this test the second
            // <key> would be reported as an unknown element, which hides the real mistake.
            if (std::strcmp(v->Name(), "key") == 0) return fail(v, "key \"" + key + "\" has no value");
            Value value;
            if (!element(v, value, depth + 1)) return false;
            // A repeated key overwrites the earlier entry, so the last one wins.
            map[key] = std::move(value);
            // Moves on to the value, so that the loop's own step lands on the next <key>.
            c = v;
        }
        out = Value(std::move(map));
        return true;
    }
};

// Appends s as element text. Quotes need no escape there, since nothing is written into
// attributes.
void escapeInto(std::string& out, const std::string& s) {
    // The reader drops text that is only whitespace, so such a string is written as references.
    if (!s.empty() && s.find_first_not_of(" \t\r\n") == std::string::npos) {
        // Two spaces, for example, become "&#32;&#32;".
        for (unsigned char ch : s) out += "&#" + std::to_string(ch) + ";";
        return;
    }
    // The bytes are taken as unsigned. As signed char, the bytes of a UTF-8 character would be
    // negative, fall under the 0x20 test below and be dropped.
    for (unsigned char ch : s) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // An XML reader turns a bare carriage return into a line feed, so it has to be
                // written as a reference to survive.
                out += "&#13;";
                break;
            default:
                if (ch < 0x20 && ch != '\n' && ch != '\t') {
                    // Not representable in XML 1.0; dropped rather than producing a broken file.
                    break;
                }
                out += static_cast<char>(ch);
        }
    }
}

// Tries one significant digit, then two, and so on until the text reads back as d. For 0.25,
// "%.1g" gives 0.2, which differs, and "%.2g" gives 0.25, which is returned. Seventeen digits are
// enough for any finite double, so buf is only a fallback.
std::string realText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    // Shortest text that reads back to the same number.
    for (int prec = 1; prec <= 17; ++prec) {
        char trial[64];
        std::snprintf(trial, sizeof trial, "%.*g", prec, d);
        if (std::strtod(trial, nullptr) == d) return trial;
    }
    return buf;
}

// Appends v and everything below it, one tab deeper per level. The depth serves the indentation
// only.
void writeValue(std::string& out, const Value& v, int depth) {
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (v.type()) {
        case Value::Type::Dictionary:
            if (v.asDictionary().empty()) {
                out += indent + "<dict/>\n";
                break;
            }
            out += indent + "<dict>\n";
            for (const auto& [key, value] : v.asDictionary()) {
                out += indent + "\t<key>";
                escapeInto(out, key);
                out += "</key>\n";
                writeValue(out, value, depth + 1);
            }
            out += indent + "</dict>\n";
            break;
        case Value::Type::Array:
            if (v.asArray().empty()) {
                out += indent + "<array/>\n";
                break;
            }
            out += indent + "<array>\n";
            for (const auto& item : v.asArray()) writeValue(out, item, depth + 1);
            out += indent + "</array>\n";
            break;
        case Value::Type::Bool:
            out += indent + (v.asBool() ? "<true/>\n" : "<false/>\n");
            break;
        case Value::Type::Integer:
            out += indent + "<integer>" + std::to_string(v.asInt()) + "</integer>\n";
            break;
        case Value::Type::Real:
            out += indent + "<real>" + realText(v.asDouble()) + "</real>\n";
            break;
        case Value::Type::String:
            out += indent + "<string>";
            escapeInto(out, v.asString());
            out += "</string>\n";
            break;
        case Value::Type::Null:
            // There is no element for null, so it is written as an empty string and reads back as
            // a String, not as Null.
            out += indent + "<string></string>\n";
            break;
    }
}

// Returns null for a missing, empty or oversized file as well as for bad XML, each after logging
// the reason. Callers need not report a null again.
Value parseFile(const std::string& name, const Plist::Options& options) {
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(name);
    if (full.empty()) {
        logMissingResource(name, "property list");
        return Value();
    }
    std::string xml = files.getStringFromFile(full, Plist::kMaxFileBytes);
    if (xml.empty()) {
        log("#PLIST: %s: the file is empty, unreadable or too large", name.c_str());
        return Value();
    }
    return Plist::parse(xml, name, options);
}

}  // namespace

Value Plist::parse(std::string_view xml, const std::string& sourceName, Options options, std::string* error) {
    Parser parser{options, {}};
    Value result;
    // The first argument turns on entity decoding. Keeping whitespace preserves runs of spaces and
    // line breaks inside strings.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        parser.error = std::string("not well-formed XML (line ") + std::to_string(doc.ErrorLineNum()) +
                       "): " + (doc.ErrorStr() ? doc.ErrorStr() : "unknown error");
    } else if (const auto* root = doc.RootElement(); !root) {
        parser.error = "no root element";
    } else {
        const tinyxml2::XMLElement* top = root;
        if (std::strcmp(root->Name(), "plist") == 0) {
            // Only the first element inside <plist> is read. A document whose root is not <plist>
            // is taken as the value itself.
            top = root->FirstChildElement();
            if (!top) parser.error = "<plist> holds no value";
        }
        // The returned flag is not needed here, because a failure also leaves parser.error set.
        if (top) parser.element(top, result, 0);
    }
    if (!parser.error.empty()) {
        log("#PLIST: %s: %s", sourceName.c_str(), parser.error.c_str());
        result = Value();
    }
    // Written on success too, where it is empty, so the caller can test the string alone.
    if (error) *error = parser.error;
    return result;
}

ValueMap Plist::dictionaryFromFile(const std::string& name, Options options) {
    Value v = parseFile(name, options);
    // A null was already logged by parseFile(), so only a root of another type is reported here.
    if (!v.isNull() && !v.isDictionary()) {
        log("#PLIST: %s: the root is not a <dict>", name.c_str());
        return ValueMap();
    }
    return v.asDictionary();
}

ValueArray Plist::arrayFromFile(const std::string& name, Options options) {
    Value v = parseFile(name, options);
    if (!v.isNull() && !v.isArray()) {
        log("#PLIST: %s: the root is not an <array>", name.c_str());
        return ValueArray();
    }
    return v.asArray();
}

// The output ends with a newline and is built in memory as a whole before writeToFile() hands it
// on.
std::string Plist::write(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

bool Plist::writeToFile(const Value& root, const std::string& path, bool durable) {
    return FileUtils::getInstance().writeStringToFile(path, write(root), durable);
}

}  // namespace engine
