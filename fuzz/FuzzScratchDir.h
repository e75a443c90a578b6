#pragma once
// A harness's scratch directory: made once per process and removed when the process ends.
// libFuzzer leaves through exit(), so static destructors run and a regression run over a corpus
// leaves nothing behind.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class FuzzScratchDir {
  public:
    FuzzScratchDir(const std::string& base, const std::string& name)
        : path_(base + "/" + name + "." + std::to_string(::getpid())) {
        std::filesystem::create_directories(path_);
    }
    ~FuzzScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzScratchDir(const FuzzScratchDir&) = delete;
    FuzzScratchDir& operator=(const FuzzScratchDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
