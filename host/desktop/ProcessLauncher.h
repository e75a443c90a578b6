#pragma once
// Starts outside programs without a shell: the program and its arguments go straight to exec,
// so no text can be read as a command.
#include <string>
#include <vector>

class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is the program, found on PATH. True when it was started.
    virtual bool launch(const std::vector<std::string>& argv) = 0;
    // Whether the program exists on PATH (answers its full path, or "").
    virtual std::string findProgram(const std::string& name) const;
};

// posix_spawnp, reaping finished children as it goes.
class SpawnLauncher : public ProcessLauncher {
  public:
    bool launch(const std::vector<std::string>& argv) override;
    // Collects finished children; called from the host's frame update.
    void reapChildren();
    // Waits for every child started so far (tests, and before exit).
    void waitForChildren();

  private:
    std::vector<int> children_;
};

// Searches PATH (or `path` when given) for an executable file.
std::string findExecutableOnPath(const std::string& name, const char* path = nullptr);
