// Property-list reader: any input must parse or fail cleanly, and whatever parses must survive
// a write and a second read unchanged.
#include "engine/Plist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"

namespace {

// Types are compared first, so Integer 1 and Real 1.0 count as different. Arrays and dictionaries
// recurse into their elements.
bool sameValue(const engine::Value& a, const engine::Value& b) {
    using T = engine::Value::Type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case T::Null:
            return true;
        case T::Bool:
            return a.asBool() == b.asBool();
        case T::Integer:
            return a.asInt() == b.asInt();
        case T::Real: {
            double x = a.asDouble(), y = b.asDouble();
            // NaN is unequal to itself, so without the second test a NaN that came through the
            // round trip intact would be reported as a change.
            return x == y || (x != x && y != y);
        }
        case T::String:
            return a.asString() == b.asString();
        case T::Array: {
            const auto &x = a.asArray(), &y = b.asArray();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!sameValue(x[i], y[i])) return false;
            return true;
        }
        case T::Dictionary: {
            const auto &x = a.asDictionary(), &y = b.asDictionary();
            if (x.size() != y.size()) return false;
            // Only i is tested against its end, so the size check above has to come first or j
            // could run past y. Entries are matched by position: the same pairs in another order
            // compare as different.
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !sameValue(i->second, j->second)) return false;
            return true;
        }
    }
    return false;
}

// Strings holding characters XML cannot carry are written without them; skip those.
bool writable(const engine::Value& v) {
    using T = engine::Value::Type;
    auto clean = [](const std::string& s) {
        // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative
        // and fall below 0x20.
        for (unsigned char c : s)
            if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') return false;
        return true;
    };
    switch (v.type()) {
        case T::String:
            return clean(v.asString());
        case T::Array:
            for (const auto& i : v.asArray())
                if (!writable(i)) return false;
            return true;
        case T::Dictionary:
            for (const auto& [k, i] : v.asDictionary())
                if (!clean(k) || !writable(i)) return false;
            return true;
        default:
            return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    engine::Value v = engine::Plist::parse(xml, "fuzz");
    // The writable test has to come before write, because dropped characters would make the
    // comparison below fail.
    if (v.isNull() || !writable(v)) return 0;
    std::string text = engine::Plist::write(v);
    std::string error;
    engine::Value back = engine::Plist::parse(text, "fuzz-roundtrip", engine::Plist::Options{}, &error);
    // Refusal was acceptable for the raw input but is fatal here: text made by write has to parse
    // without an error and give an equal tree.
    if (!error.empty() || !sameValue(v, back)) std::abort();
    return 0;
}
