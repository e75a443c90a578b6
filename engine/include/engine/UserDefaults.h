#pragma once
// Persistent user defaults: a small key-value store that survives restarts.
//
// Kept as an XML property list ("UserDefaults.plist") in the writable data directory and loaded
// on first use. Every change is saved at once by a background writer that replaces the file
// atomically (a crash never tears it), so the game thread never waits for the disk: on a busy
// ext4 disk replacing a file costs milliseconds, a visible hitch in the middle of a purchase.
// Writes coalesce; setting a key to the value it already holds writes nothing. flush() waits for
// the writer and syncs the file to disk; the runner calls it when the game goes to the
// background and at exit. A file that cannot be read is logged, moved aside (kept for
// inspection) and replaced by an empty store.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Value.h"

namespace engine {

class UserDefaults {
  public:
    static UserDefaults& getInstance();
    static constexpr const char* kFileName = "UserDefaults.plist";

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    double getDouble(const std::string& key, double defaultValue = 0.0);
    std::string getString(const std::string& key, const std::string& defaultValue = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    // Writes back a value just read, such as a default stored on first use: saved like any
    // change, but flush() does not wait for the disk for it alone (lost to a power cut, the key
    // reads the same again).
    void restateBool(const std::string& key, bool value);

    bool contains(const std::string& key);
    void remove(const std::string& key);

    // Waits for the writer, then syncs the file to disk (retrying a write that failed). False
    // when the store could not be saved.
    bool flush();
    // Waits until every change so far has been handed to the file system (no sync).
    void waitUntilWritten();

    // The file in use: FileUtils' writable path + kFileName unless set explicitly.
    std::string filePath();
    // Use another file (or "" for the default) and drop what is loaded; the next access reads it.
    void setFilePath(const std::string& path);
    // Forget the loaded values so the next access reads the file again (as after a restart).
    void reload();

  private:
    UserDefaults() = default;
    ~UserDefaults();
    void ensureLoadedLocked();
    std::string filePathLocked();
    const Value* findLocked(const std::string& key);
    void storeLocked(const std::string& key, Value value, bool needsSync = true);
    void changedLocked(bool needsSync = true);
    void waitIdleLocked(std::unique_lock<std::mutex>& lock);
    bool syncLocked();
    void writerLoop();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread writer_;
    bool stop_ = false;
    bool writing_ = false;
    bool failed_ = false;      // the last write failed; flush() retries
    uint64_t generation_ = 0;  // bumped by every change
    uint64_t written_ = 0;     // the generation last handed to the writer's file
    uint64_t synced_ = 0;      // the generation last synced to disk
    uint64_t mustSync_ = 0;    // the last generation that is more than a restated value
    bool loaded_ = false;
    std::string path_;  // explicit file, or "" for the default
    Value values_{ValueMap()};
};

}  // namespace engine
