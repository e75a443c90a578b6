#pragma once
// Resource path resolution and file access.
//
// Resources are named by relative paths ("World.txt", "sheets/shop.plist") and looked up in an
// ordered list of search roots (the runner puts the assets directory first). A relative name is
// only ever resolved inside a root: names that would climb out of it with ".." are refused.
// Absolute paths pass through unchanged. Saves and settings live in the writable path (the
// data directory the runner chooses), created when first asked for.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // --- Search roots -------------------------------------------------------------------------
    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The absolute path of an existing regular file, or "" when no root holds it. Absolute names
    // answer themselves when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // A directory by resource name or absolute path; answers its absolute path or "".
    std::string fullPathForDirectory(const std::string& name) const;
    bool isDirectoryExist(const std::string& name) const;

    // Whole file contents. Empty (and a logged line) when the file is missing, unreadable or
    // larger than `maxBytes` (checked before anything is allocated). Readers of one kind of file
    // pass a limit of their own; kMaxFileBytes bounds every other read.
    static constexpr size_t kMaxFileBytes = size_t{512} << 20;
    std::vector<uint8_t> getFileData(const std::string& name, size_t maxBytes = kMaxFileBytes) const;
    std::string getStringFromFile(const std::string& name, size_t maxBytes = kMaxFileBytes) const;

    // --- Writable data ------------------------------------------------------------------------
    // The directory for saves and user defaults, always ending with '/'. Created on demand.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;
    // $XDG_DATA_HOME/<application name>, else ~/.local/share/<application name>.
    static std::string defaultWritablePath();
    // The name the default data directory is made from: the application's (the runner takes it
    // from the application at start-up), else the running program's file name.
    static void setApplicationName(const std::string& name);
    static std::string applicationName();

    // Writes to a temporary file next to `path` and renames it over `path`, so a crash of the
    // program leaves either the old or the new contents, never a torn file. `durable` also
    // fsyncs the file and the directory (survives a power cut too, at a few milliseconds).
    bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                             bool durable = true) const;
    bool writeStringToFile(const std::string& path, const std::string& text, bool durable = true) const {
        return writeFileAtomically(path, text.data(), text.size(), durable);
    }

    // These act on plain filesystem paths (absolute, or relative to the working directory).
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    bool createDirectory(const std::string& path) const;  // with parents
    // Entry names (files and directories) of a directory, sorted. `dir` is absolute or a
    // resource directory name.
    std::vector<std::string> listDirectory(const std::string& dir) const;

    // Forget cached lookups (after files appear or move under the roots).
    void purgeCachedEntries();

    // A relative resource name made safe to join to a root: lexically normalised, and "" when it
    // is empty, absolute or would leave the root.
    static std::string sanitizeRelativeName(const std::string& name);
    // A name that may come from a data file or a save and be joined into a resource name: not
    // empty, no directory separator ('/' or '\\'), no NUL, not "." or "..". Such names can only
    // ever reach a file directly inside an asset root.
    static bool isPlainName(const std::string& name);

  private:
    FileUtils();
    std::string resolve(const std::string& name, bool wantDirectory) const;

    mutable std::mutex mutex_;
    std::vector<std::string> roots_;
    std::string writable_;
    mutable std::unordered_map<std::string, std::string> cache_;  // name -> full path (files found)
};

}  // namespace engine
