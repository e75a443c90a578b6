/*
 * Stores settings in a dictionary that is read from a property list on first use and saved by a
 * background thread. Setters change values_ under mutex_ and raise generation_; the writer saves a
 * snapshot and records its number in written_. flush first waits for the writer and then makes a
 * durable write if one is still due, tracked by mustSync_ and synced_. Methods ending in Locked
 * expect the caller to hold mutex_.
 */
#include "engine/UserDefaults.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {
namespace {

bool sameValue(const Value& a, const Value& b) {
    // The types must match first because the accessors convert: Bool true and Integer 1 would
    // otherwise count as equal. Arrays and dictionaries are reported as different, so storing one
    // always counts as a change.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Bool:
            return a.asBool() == b.asBool();
        case Value::Type::Integer:
            return a.asInt() == b.asInt();
        case Value::Type::Real:
            return a.asDouble() == b.asDouble();
        case Value::Type::String:
            return a.asString() == b.asString();
        default:
            return false;
    }
}

}  // namespace

UserDefaults& UserDefaults::getInstance() {
    // The writer thread uses the file services and the log until this object is destroyed at
    // exit; building them first makes them outlive it.
    static UserDefaults& instance = []() -> UserDefaults& {
        FileUtils::getInstance();
        removeLogSink(0);  // no such sink: only brings the log up
        static UserDefaults defaults;
        return defaults;
    }();
    return instance;
}

std::string UserDefaults::filePathLocked() {
    return path_.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : path_;
}

std::string UserDefaults::filePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return filePathLocked();
}

UserDefaults::~UserDefaults() {
    {
        // stop_ is set under the lock so that the writer can't check its condition, miss the
        // change and then sleep through the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();  // finishes the pending write first
}

void UserDefaults::setFilePath(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The writer works without the lock while it saves, so it must be idle before the path
    // changes. Clearing loaded_ makes the next access read the new file.
    waitIdleLocked(lock);
    if (loaded_) syncLocked();  // the old file keeps its changes
    path_ = path;
    loaded_ = false;
    failed_ = false;
}

void UserDefaults::reload() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdleLocked(lock);
    loaded_ = false;
    failed_ = false;
}

void UserDefaults::ensureLoadedLocked() {
    if (loaded_) return;
    // Set before reading, so that a missing or unreadable file leaves an empty dictionary and is
    // not tried again on each access.
    loaded_ = true;
    values_ = Value(ValueMap());
    std::string path = filePathLocked();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // first run: nothing stored yet

    FileUtils& files = FileUtils::getInstance();
    std::string text = files.getStringFromFile(path, Plist::kMaxFileBytes);
    std::string error;
    Value v = text.empty() ? Value() : Plist::parse(text, path, Plist::Options{}, &error);
    if (v.isDictionary()) {
        values_ = v;
        return;
    }
    if (error.empty()) error = text.empty() ? "the file is empty or too large" : "the root is not a <dict>";
    // Renaming keeps the unreadable content from being overwritten by the next save. The time in
    // seconds sets apart copies made at different times.
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    bool moved = files.renameFile(path, aside);
    log("#USERDEFAULTS: %s is unreadable (%s); %s, starting from defaults", path.c_str(), error.c_str(),
        moved ? ("moved aside to " + aside).c_str() : "could not move it aside");
}

// The pointer leads into values_, so it must be used before the lock is released or the dictionary
// changes.
const Value* UserDefaults::findLocked(const std::string& key) {
    ensureLoadedLocked();
    return values_.asDictionary().find(key);
}

void UserDefaults::changedLocked(bool needsSync) {
    ++generation_;
    if (needsSync) mustSync_ = generation_;
    // The thread starts with the first change, so a run that only reads settings never creates it.
    // It blocks on mutex_ until the caller lets go.
    if (!writer_.joinable()) writer_ = std::thread([this] { writerLoop(); });
    wake_.notify_one();
}

void UserDefaults::storeLocked(const std::string& key, Value value, bool needsSync) {
    ensureLoadedLocked();
    // Storing an equal value returns before generation_ moves, so it causes no write.
    if (const Value* old = values_.asDictionary().find(key); old && sameValue(*old, value)) return;
    values_.mutableDictionary()[key] = std::move(value);
    changedLocked(needsSync);
}

// Takes the newest state as text under the lock and writes it outside, so changes made while
// the disk is slow only queue one more write.
void UserDefaults::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || written_ != generation_; });
        // Pending changes are written before a stop is obeyed, because the loop ends only when
        // both counters agree.
        if (written_ == generation_) break;  // stopping, nothing pending
        uint64_t generation = generation_;
        std::string text = Plist::write(values_);
        std::string path = filePathLocked();
        writing_ = true;
        lock.unlock();
        bool ok = FileUtils::getInstance().writeStringToFile(path, text, /*durable=*/false);
        if (!ok) log("#USERDEFAULTS: could not save %s; the change is kept in memory", path.c_str());
        lock.lock();
        writing_ = false;
        // Only the saved snapshot counts as written. If generation 5 was saved while changes 6 and
        // 7 arrived, the loop runs once more and saves 7 directly. A failed save advances written_
        // too, which releases waiters, and failed_ makes the next syncLocked write again.
        written_ = generation;
        failed_ = !ok;
        idle_.notify_all();
    }
}

// Takes the unique_lock itself because the wait has to release mutex_ for the writer to make
// progress.
void UserDefaults::waitIdleLocked(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [this] { return !writing_ && written_ == generation_; });
}

bool UserDefaults::syncLocked() {
    // With synced_ at 3, a restated value raising generation_ to 4 leaves mustSync_ at 3 or lower,
    // so nothing is written here. An ordinary setter would raise mustSync_ to 4 and force the
    // durable write. Callers wait for the writer first, so the two don't write the file at the
    // same time.
    if (!failed_ && synced_ >= mustSync_) return true;
    std::string path = filePathLocked();
    if (!Plist::writeToFile(values_, path, /*durable=*/true)) {
        log("#USERDEFAULTS: could not save %s; the change is kept in memory", path.c_str());
        failed_ = true;
        return false;
    }
    failed_ = false;
    synced_ = generation_;
    return true;
}

void UserDefaults::waitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdleLocked(lock);
}

// The default applies only to a missing key. A stored value of another type is converted by Value,
// so the string "yes" reads as true here and "abc" reads as 0 in getInt.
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

void UserDefaults::restateBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The false still queues a background write but doesn't oblige flush to make a durable one.
    storeLocked(key, Value(value), false);
}

bool UserDefaults::contains(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    if (!values_.asDictionary().contains(key)) return;
    // The dictionary is rebuilt without the key, which keeps the remaining entries in their order.
    ValueMap kept;
    for (const auto& [k, v] : values_.asDictionary())
        if (k != key) kept[k] = v;
    values_ = Value(kept);
    changedLocked();
}

bool UserDefaults::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitIdleLocked(lock);
    // Nothing loaded means nothing changed since the last load, so the file isn't touched.
    if (!loaded_) return true;
    return syncLocked();
}

}  // namespace engine
