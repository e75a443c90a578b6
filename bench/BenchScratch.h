#pragma once
// A fresh directory under the build tree for one benchmark's files (on the build's disk, not a
// memory file system, so file costs are what they are), made the writable path, with log output
// off while it lives; removed with all it holds at the end.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace benchgame {

struct ScratchDir {
    explicit ScratchDir(const std::string& name) {
        std::string templ = std::string(TRENDORA_BUILD_DIR) + "/bench-" + name + "-XXXXXX";
        // Never fall back on a directory that exists: it is removed at the end.
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "bench: cannot make a scratch directory %s\n", templ.c_str());
            std::exit(1);
        }
        dir = templ;
        engine::FileUtils::getInstance().setWritablePath(dir);
        engine::setLogToStderr(false);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::setLogToStderr(true);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string dir;
};

}  // namespace benchgame
