/*
 * Finds programs on PATH and starts them with posix_spawnp, keeping each child's pid until its
 * exit has been collected. Finished children stay zombies until reapChildren, which also runs at
 * the start of launch, or waitForChildren picks them up.
 */
#include "ProcessLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

std::string findExecutableOnPath(const std::string& name, const char* path) {
    // A name with a slash is a path, not something to search for.
    if (name.empty() || name.find('/') != std::string::npos) return "";
    if (!path) path = std::getenv("PATH");
    if (!path) return "";
    std::string dirs = path;
    size_t start = 0;
    // With "/bin::/usr/bin" the empty middle entry is skipped, not read as the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            struct stat st {};
            // Directories can pass the X_OK test too, hence the regular-file check.
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
                return full;
        }
        start = end + 1;
    }
    return "";
}

std::string ProcessLauncher::findProgram(const std::string& name) const {
    return findExecutableOnPath(name);
}

bool SpawnLauncher::launch(const std::vector<std::string>& argv) {
    reapChildren();
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the spawn call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        engine::log("#HOST_DESKTOP: could not start %s: %s", argv[0].c_str(), std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void SpawnLauncher::reapChildren() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](int pid) {
                                       int status = 0;
                                       pid_t r = ::waitpid(pid, &status, WNOHANG);
                                       // ECHILD means there is no such child left to wait for, so
                                       // its pid is dropped too.
                                       return r == pid || (r < 0 && errno == ECHILD);
                                   }),
                    children_.end());
}

void SpawnLauncher::waitForChildren() {
    for (int pid : children_) {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}
