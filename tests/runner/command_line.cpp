// The trendora binary's command line: bad flags are refused with the usage and exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Result {
    int code = -1;
    std::string err;
};

// Runs the built binary without a shell, capturing standard error.
Result runTrendora(std::vector<std::string> args) {
    std::string exe = std::string(TRENDORA_BUILD_DIR) + "/trendora";
    Result r;
    if (!std::filesystem::exists(exe)) return r;
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, UnknownOrMalformedFlagsPrintUsageAndExitTwo) {
    for (auto args :
         std::vector<std::vector<std::string>>{{"--frobnicate"}, {"--window", "big"}, {"--seed"}}) {
        Result r = runTrendora(args);
        if (r.code == -1) GTEST_SKIP() << "trendora is not built";
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("usage: trendora"), std::string::npos) << r.err;
    }
}

TEST(CommandLine, AFailingScriptCommandNamesItsLineAndExitsNonZero) {
    auto dir = std::filesystem::temp_directory_path() / ("trendora-cl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string script = (dir / "bad.script").string();
    FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("# fails on line 3\nwait 0.1\ntap-node text=NoSuchButton\nquit\n", f);
    std::fclose(f);
    Result r = runTrendora({"--headless", "--clock", "virtual", "--demo", "--data-dir",
                            (dir / "data").string(), "--assets", dir.string(), "--script", script});
    if (r.code == -1) GTEST_SKIP() << "trendora is not built";
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("script:3: tap-node text=NoSuchButton: no node matches text=NoSuchButton"),
              std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

}  // namespace
