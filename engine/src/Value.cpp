/*
 * Implements a variant value and an ordered string-keyed map whose copies share storage until one
 * is changed. Reading accessors convert between scalar types and fall back to zero, an empty
 * string or shared empty containers. The mutable accessors first turn the value into the wanted
 * container type and separate shared data, so a change doesn't show in other copies.
 */
#include "engine/Value.h"

#include <cstdlib>

namespace engine {

// A linear search in insertion order; the const version never separates shared entries.
const Value* ValueMap::find(const std::string& key) const {
    for (const auto& e : *entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* ValueMap::find(const std::string& key) {
    // Copies share their entries until one of them is changed.
    if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    for (auto& e : *entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value& ValueMap::operator[](const std::string& key) {
    // The non-const find has already separated shared entries, even when the key is missing, so
    // the append affects this map alone. Appending may move the entries, so references from
    // earlier calls don't survive it.
    if (Value* v = find(key)) return *v;
    entries_->emplace_back(key, Value());
    return entries_->back().second;
}

size_t ValueMap::size() const {
    return entries_->size();
}
std::vector<ValueMap::Entry>::const_iterator ValueMap::begin() const {
    return entries_->begin();
}
std::vector<ValueMap::Entry>::const_iterator ValueMap::end() const {
    return entries_->end();
}

std::string Value::asString() const {
    switch (type()) {
        case Type::String:
            return std::get<std::string>(v_);
        case Type::Integer:
            return std::to_string(std::get<int64_t>(v_));
        case Type::Real: {
            // to_string prints six decimals: 0.5 becomes "0.500000".
            std::string s = std::to_string(std::get<double>(v_));
            return s;
        }
        case Type::Bool:
            return std::get<bool>(v_) ? "true" : "false";
        default:
            return "";
    }
}

// Text is read up to the first character that isn't part of a number, so "12abc" gives 12 and
// "abc" gives 0. Reals lose their fraction toward zero: -2.7 becomes -2.
int64_t Value::asInt() const {
    switch (type()) {
        case Type::String:
            return std::strtoll(std::get<std::string>(v_).c_str(), nullptr, 10);
        case Type::Integer:
            return std::get<int64_t>(v_);
        case Type::Real:
            return static_cast<int64_t>(std::get<double>(v_));
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type()) {
        case Type::String:
            return std::strtod(std::get<std::string>(v_).c_str(), nullptr);
        case Type::Integer:
            return static_cast<double>(std::get<int64_t>(v_));
        case Type::Real:
            return std::get<double>(v_);
        case Type::Bool:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::String: {
            const auto& s = std::get<std::string>(v_);
            // Other text counts as true only if it starts with a nonzero integer: "2" is true,
            // "True" is false.
            return s == "true" || s == "YES" || s == "yes" || std::atoi(s.c_str()) != 0;
        }
        default:
            // Going through asInt drops fractions, so a Real of 0.5 is false; containers and null
            // are false as well.
            return asInt() != 0;
    }
}

static const ValueArray kEmptyArray;
static const ValueMap kEmptyMap;
static const Value kNull;

const ValueArray& Value::asArray() const {
    return type() == Type::Array ? *std::get<std::shared_ptr<ValueArray>>(v_) : kEmptyArray;
}

const ValueMap& Value::asDictionary() const {
    return type() == Type::Dictionary ? std::get<ValueMap>(v_) : kEmptyMap;
}

ValueArray& Value::mutableArray() {
    // A value of another type is discarded here and replaced by an empty array.
    if (type() != Type::Array) v_ = std::make_shared<ValueArray>();
    auto& p = std::get<std::shared_ptr<ValueArray>>(v_);
    if (p.use_count() > 1) p = std::make_shared<ValueArray>(*p);
    return *p;
}

ValueMap& Value::mutableDictionary() {
    // No separation is needed at this point because ValueMap does it in its own non-const find.
    if (type() != Type::Dictionary) v_ = ValueMap();
    return std::get<ValueMap>(v_);
}

// Missing keys and values that aren't dictionaries both give kNull, so lookups can be chained
// without checks.
const Value& Value::operator[](const std::string& key) const {
    const Value* v = asDictionary().find(key);
    return v ? *v : kNull;
}

}  // namespace engine
