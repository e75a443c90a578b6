#pragma once
// XML property lists (the <plist><dict><key>…</key>…</dict></plist> format) to and from Value.
//
// Dictionaries keep their keys in file order (a repeated key keeps its first place and takes the
// later value), <integer> becomes Integer, <real> Real, <true/>/<false/> Bool; <date> and <data>
// are kept as their text. A malformed list logs one "#PLIST:" line naming the file and the fault
// and answers an empty result; it never throws.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Value.h"

namespace engine {

class Plist {
  public:
    struct Options {
        // Deliver every leaf as a string: integers and reals keep the exact text of the file,
        // booleans become "true"/"false". Data files that read every value as text use this.
        bool leavesAsStrings = false;
    };

    // The largest list file read (sheets, the world, user defaults are all far smaller); a larger
    // one is refused unread with a logged line.
    static constexpr size_t kMaxFileBytes = size_t{32} << 20;

    // Files are resource names resolved through FileUtils (or absolute paths).
    static ValueMap dictionaryFromFile(const std::string& name, Options options);
    static ValueMap dictionaryFromFile(const std::string& name) {
        return dictionaryFromFile(name, Options{});
    }
    static ValueArray arrayFromFile(const std::string& name, Options options);
    static ValueArray arrayFromFile(const std::string& name) { return arrayFromFile(name, Options{}); }

    // The root value of a list held in memory; null on error. `sourceName` names it in the log.
    // `error`, when given, receives the fault ("" on success).
    static Value parse(std::string_view xml, const std::string& sourceName, Options options,
                       std::string* error = nullptr);
    static Value parse(std::string_view xml, const std::string& sourceName = "<memory>") {
        return parse(xml, sourceName, Options{});
    }

    // XML text of a list whose root is `root`. Null values are written as empty strings.
    static std::string write(const Value& root);
    // Atomically replaces the file at `path` (a filesystem path) with the list; see
    // FileUtils::writeFileAtomically for `durable`.
    static bool writeToFile(const Value& root, const std::string& path, bool durable = true);
};

}  // namespace engine
