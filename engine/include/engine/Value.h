#pragma once
// Nested values as property lists hold them: dictionaries (keys kept in file order), arrays,
// strings, integers, reals and booleans.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueArray = std::vector<Value>;

// A dictionary that keeps insertion order; lookups are linear, which suits property lists.
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    Value& operator[](const std::string& key);  // inserts a null value when absent
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    size_t size() const;
    bool empty() const { return size() == 0; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

  private:
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
};

class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dictionary };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(ValueArray a) : v_(std::make_shared<ValueArray>(std::move(a))) {}
    Value(ValueMap m) : v_(std::move(m)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Conversions never fail: a string converts by its leading digits, other kinds to 0/"".
    std::string asString() const;
    int64_t asInt() const;
    double asDouble() const;
    bool asBool() const;

    // Empty containers for other kinds, so lookups chain safely.
    const ValueArray& asArray() const;
    const ValueMap& asDictionary() const;
    ValueArray& mutableArray();
    ValueMap& mutableDictionary();

    // Dictionary lookup; a null value when absent or when this is not a dictionary.
    const Value& operator[](const std::string& key) const;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<ValueArray>, ValueMap>
        v_;
};

}  // namespace engine
