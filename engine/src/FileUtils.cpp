/*
 * Finds resources by name across an ordered list of root directories, reads them whole, and writes
 * files through a temporary file and a rename. Lookups go through resolve, which checks an
 * absolute path directly and tries the roots in order for a relative one, remembering the files it
 * finds in a cache. The roots, the cache and the writable directory share one mutex, while the
 * application name has its own. A change of roots empties the cache, since another root may now
 * hold the winning file. Writing, removing and renaming take paths as given and search nothing.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Gives one spelling per directory, so that "/data/" and "/data/./" both become "/data" and
// addSearchPath can spot a duplicate by comparing strings. The root "/" keeps its slash.
std::string normalizedAbsolute(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec);
    // Without a usable current directory the path stays relative rather than failing.
    if (ec) p = fs::path(dir);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: after 3000 of 8192 the loop goes on with the
        // remaining 5192.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    std::lock_guard<std::mutex> lock(mutex_);
    roots_.clear();
    for (const auto& r : roots)
        if (!r.empty()) roots_.push_back(normalizedAbsolute(r));
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& root, bool front) {
    if (root.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::string r = normalizedAbsolute(root);
    // A known root keeps its present place, even when front is set.
    if (std::find(roots_.begin(), roots_.end(), r) != roots_.end()) return;
    if (front)
        roots_.insert(roots_.begin(), r);
    else
        roots_.push_back(r);
    cache_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return roots_;
}

std::string FileUtils::sanitizeRelativeName(const std::string& name) {
    // A null character would cut the name short once it is passed on through c_str().
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return "";
    fs::path p = fs::path(name).lexically_normal();
    if (p.empty()) return "";
    auto first = p.begin();
    // After normalising, ".." can remain only at the front of a relative path, so the first part
    // is enough to test: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is
    // refused.
    if (first == p.end() || *first == "..") return "";
    std::string s = p.string();
    if (s == ".") return "";
    while (!s.empty() && s.back() == '/') s.pop_back();  // "dir/" names the directory
    return s;
}

std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
    if (name.empty()) return "";
    // Absolute names skip both the roots and the cache.
    if (name[0] == '/') {
        std::string p = fs::path(name).lexically_normal().string();
        if (p.size() > 1 && p.back() == '/') p.pop_back();
        return (wantDirectory ? isDirectory(p) : isRegularFile(p)) ? p : "";
    }
    std::string rel = sanitizeRelativeName(name);
    if (rel.empty()) return "";
    std::lock_guard<std::mutex> lock(mutex_);
    if (!wantDirectory) {
        auto it = cache_.find(rel);
        if (it != cache_.end()) {
            // The file may have gone since it was cached; a stale entry is dropped and the roots
            // are searched again.
            if (isRegularFile(it->second)) return it->second;
            cache_.erase(it);
        }
    }
    for (const auto& root : roots_) {
        // Keeps a root of "/" from giving "//name".
        std::string full = root == "/" ? "/" + rel : root + "/" + rel;
        if (wantDirectory ? isDirectory(full) : isRegularFile(full)) {
            // Directories stay out of the cache, so a hit there always began as a file lookup.
            if (!wantDirectory) cache_[rel] = full;
            return full;
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return resolve(name, false);
}
bool FileUtils::isFileExist(const std::string& name) const {
    return !resolve(name, false).empty();
}
std::string FileUtils::fullPathForDirectory(const std::string& name) const {
    return resolve(name, true);
}
bool FileUtils::isDirectoryExist(const std::string& name) const {
    return !resolve(name, true).empty();
}

bool FileUtils::isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length is given because the set itself contains a null character, where a plain literal
    // would end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Returns an empty vector for a missing, unreadable or oversized file and also for an empty one;
// only the log tells them apart.
std::vector<uint8_t> FileUtils::getFileData(const std::string& name, size_t maxBytes) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        logMissingResource(name, "not found in the search paths");
        return {};
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        log("#FILE: cannot open %s: %s", full.c_str(), std::strerror(errno));
        return {};
    }
    // The size comes from seeking to the end, and reading must then start again from the
    // beginning.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        log("#FILE: cannot read %s", full.c_str());
        return {};
    }
    // Checked before the buffer is allocated, so maxBytes also limits the memory used.
    if (static_cast<unsigned long long>(size) > maxBytes) {
        log("#FILE: %s is %lld bytes, more than the %zu bytes allowed for it; not read", full.c_str(),
            static_cast<long long>(size), maxBytes);
        return {};
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) {
        log("#FILE: short read on %s", full.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t maxBytes) const {
    auto data = getFileData(name, maxBytes);
    return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty dir brings back the default path.
    writable_ = dir.empty() ? "" : normalizedAbsolute(dir);
}

namespace {

std::mutex gApplicationNameMutex;
std::string gApplicationName;

// Takes the name from the link to the running executable, or "app" if that can't be read.
std::string programFileName() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string name = ec ? std::string() : exe.filename().string();
    return name.empty() ? std::string("app") : name;
}

}  // namespace

void FileUtils::setApplicationName(const std::string& name) {
    std::lock_guard<std::mutex> lock(gApplicationNameMutex);
    // A name is one path part: no separators, no "." or "..".
    bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    // An empty name is a silent reset; a bad one is logged and then resets too.
    if (!name.empty() && !plain)
        log("#FILE: \"%s\" is not a plain name for the data directory", name.c_str());
    gApplicationName = plain ? name : std::string();
}

std::string FileUtils::applicationName() {
    std::lock_guard<std::mutex> lock(gApplicationNameMutex);
    return gApplicationName.empty() ? programFileName() : gApplicationName;
}

std::string FileUtils::defaultWritablePath() {
    std::string name = applicationName();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With "/d" and the name "game" the result is "/d/game".
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/" + name;
    return normalizedAbsolute("." + name + "-data");
}

std::string FileUtils::getWritablePath() const {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // defaultWritablePath locks the application name mutex while mutex_ is held. Code holding
        // the name mutex must therefore never take mutex_, or the two could deadlock.
        dir = writable_.empty() ? defaultWritablePath() : writable_;
    }
    std::error_code ec;
    // create_directories also returns false when the directory already exists, so only ec marks a
    // failure.
    if (!isDirectory(dir) && !fs::create_directories(dir, ec) && ec)
        log("#FILE: cannot create the data directory %s: %s", dir.c_str(), ec.message().c_str());
    // The result always ends in a slash, so callers can append a file name directly.
    if (dir.back() != '/') dir += '/';
    return dir;
}

// Other processes see either the old content or the whole new one, because the target is replaced
// by a single rename. With durable set, the data is flushed to disk before that rename.
bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    bool durable) const {
    if (path.empty()) return false;
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary file sits beside the target, since rename can't cross file systems.
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a modifiable, null-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        log("#FILE: cannot create a temporary file for %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size) && (!durable || ::fsync(fd) == 0);
    // Saved now because close may overwrite errno.
    int err = errno;
    // close stands first so that it runs even after a failed write; the other way round, && would
    // skip it and leak the descriptor.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        log("#FILE: cannot write %s: %s", path.c_str(), std::strerror(err));
        ::unlink(name.data());
        return false;
    }
    if (!durable) return true;
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) != 0) {
        // A file that wasn't there still gives false but isn't worth a log line.
        if (errno != ENOENT) log("#FILE: cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        log("#FILE: cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (isDirectory(path)) return true;
    std::error_code ec;
    // Creates missing parents as well. The return value is not used, as it is false for a
    // directory that already exists.
    fs::create_directories(path, ec);
    if (ec) {
        log("#FILE: cannot create %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// Returns bare names, not paths, and an empty list if the directory isn't found. They are sorted
// because the system lists entries in no fixed order.
std::vector<std::string> FileUtils::listDirectory(const std::string& dir) const {
    std::vector<std::string> names;
    std::string full = fullPathForDirectory(dir);
    if (full.empty()) return names;
    std::error_code ec;
    // increment(ec) is used instead of ++, which would throw on an error; here the loop just ends
    // with the names read so far.
    for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Needed when a file is added to an earlier root while the cache still points to a later one:
// resolve only checks that the cached file exists, not that it would still win.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

}  // namespace engine
