#pragma once
// Persistent user defaults: a small key-value store that survives restarts.
//
// Kept as an XML property list ("UserDefaults.plist") in the writable data directory and loaded
// on first use. Every change is written at once, atomically, so a crash never loses or tears
// the file; setting a key to the value it already holds writes nothing. A file that cannot be
// read is logged, moved aside (kept for inspection) and replaced by an empty store.
#include <cstdint>
#include <mutex>
#include <string>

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

    bool contains(const std::string& key);
    void remove(const std::string& key);

    // Writes pending changes (there are none unless a write failed; it is retried here).
    bool flush();

    // The file in use: FileUtils' writable path + kFileName unless set explicitly.
    std::string filePath();
    // Use another file (or "" for the default) and drop what is loaded; the next access reads it.
    void setFilePath(const std::string& path);
    // Forget the loaded values so the next access reads the file again (as after a restart).
    void reload();

private:
    UserDefaults() = default;
    void ensureLoadedLocked();
    std::string filePathLocked();
    const Value* findLocked(const std::string& key);
    void storeLocked(const std::string& key, Value value);
    bool writeLocked();

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::string path_;  // explicit file, or "" for the default
    Value values_{ValueMap()};
};

}  // namespace engine
