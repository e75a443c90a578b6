#include "engine/UserDefaults.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {
namespace {

bool sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Bool: return a.asBool() == b.asBool();
        case Value::Type::Integer: return a.asInt() == b.asInt();
        case Value::Type::Real: return a.asDouble() == b.asDouble();
        case Value::Type::String: return a.asString() == b.asString();
        default: return false;
    }
}

}  // namespace

UserDefaults& UserDefaults::getInstance() {
    static UserDefaults instance;
    return instance;
}

std::string UserDefaults::filePathLocked() {
    return path_.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : path_;
}

std::string UserDefaults::filePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return filePathLocked();
}

void UserDefaults::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    loaded_ = false;
    dirty_ = false;
}

void UserDefaults::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = false;
    dirty_ = false;
}

void UserDefaults::ensureLoadedLocked() {
    if (loaded_) return;
    loaded_ = true;
    values_ = Value(ValueMap());
    std::string path = filePathLocked();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // first run: nothing stored yet

    FileUtils& files = FileUtils::getInstance();
    std::string text = files.getStringFromFile(path);
    std::string error;
    Value v = text.empty() ? Value() : Plist::parse(text, path, Plist::Options{}, &error);
    if (v.isDictionary()) {
        values_ = v;
        return;
    }
    if (error.empty()) error = text.empty() ? "the file is empty" : "the root is not a <dict>";
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    bool moved = files.renameFile(path, aside);
    log("#USERDEFAULTS: %s is unreadable (%s); %s, starting from defaults", path.c_str(), error.c_str(),
        moved ? ("moved aside to " + aside).c_str() : "could not move it aside");
}

const Value* UserDefaults::findLocked(const std::string& key) {
    ensureLoadedLocked();
    return values_.asDictionary().find(key);
}

bool UserDefaults::writeLocked() {
    std::string path = filePathLocked();
    if (!Plist::writeToFile(values_, path)) {
        log("#USERDEFAULTS: could not save %s; the change is kept in memory", path.c_str());
        dirty_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

void UserDefaults::storeLocked(const std::string& key, Value value) {
    ensureLoadedLocked();
    if (const Value* old = values_.asDictionary().find(key); old && sameValue(*old, value)) return;
    values_.mutableDictionary()[key] = std::move(value);
    writeLocked();
}

bool UserDefaults::getBool(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = findLocked(key);
    return v ? v->asBool() : defaultValue;
}

int UserDefaults::getInt(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = findLocked(key);
    return v ? static_cast<int>(v->asInt()) : defaultValue;
}

double UserDefaults::getDouble(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = findLocked(key);
    return v ? v->asDouble() : defaultValue;
}

std::string UserDefaults::getString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = findLocked(key);
    return v ? v->asString() : defaultValue;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeLocked(key, Value(value));
}

void UserDefaults::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeLocked(key, Value(value));
}

void UserDefaults::setDouble(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeLocked(key, Value(value));
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeLocked(key, Value(value));
}

bool UserDefaults::contains(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    if (!values_.asDictionary().contains(key)) return;
    ValueMap kept;
    for (const auto& [k, v] : values_.asDictionary())
        if (k != key) kept[k] = v;
    values_ = Value(kept);
    writeLocked();
}

bool UserDefaults::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !dirty_ || writeLocked();
}

}  // namespace engine
