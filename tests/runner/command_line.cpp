// The command line of trendora (the shipping game) and trendora_runner (the same with test
// support): bad flags are refused with the usage and exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// code stays -1 when the program is not there, and the tests turn that into a skip, so they can
// run in a build without the game.
struct Result {
    int code = -1;
    std::string err;
};

// Runs a built program of the build directory without a shell, capturing standard error; `unset`
// names environment variables the child goes without.
Result runProgram(const std::string& program, std::vector<std::string> args,
                  const std::vector<std::string>& unset = {}) {
    std::string exe = std::string(TRENDORA_BUILD_DIR) + "/" + program;
    Result r;
    if (!std::filesystem::exists(exe)) return r;
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        // This runs in the child after the fork, so the test process keeps its own environment.
        for (const auto& name : unset) unsetenv(name.c_str());
        // Only standard error goes into the pipe; standard output stays that of the test.
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        // execv wants the program itself as first entry and a null pointer at the end. The entries
        // point into exe and args, which stay alive until the program is replaced.
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv fails. _exit leaves without running the exit handlers or flushing
        // the buffers the child inherited from the test process.
        _exit(127);
    }
    // The parent must give up its write end, or the read loop would wait for an end of file that
    // does not come.
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    // Waiting comes after the pipe is read to its end: a child with more output than the pipe
    // holds would otherwise block on writing while the parent waits for it.
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Result runTrendora(std::vector<std::string> args, const std::vector<std::string>& unset = {}) {
    return runProgram("trendora", std::move(args), unset);
}

// Three ways to be wrong: a flag that does not exist, a value that does not parse and a flag whose
// value is missing.
TEST(CommandLine, UnknownOrMalformedFlagsPrintUsageAndExitTwo) {
    for (auto args :
         std::vector<std::vector<std::string>>{{"--frobnicate"}, {"--window", "big"}, {"--seed"}}) {
        Result r = runTrendora(args);
        if (r.code == -1) GTEST_SKIP() << "trendora is not built";
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("usage: trendora"), std::string::npos) << r.err;
    }
}

// A scratch directory with a two-line script that lets the game start and then quits.
struct Scratch {
    // The process id keeps test processes that run at the same time out of each other's directory.
    // dir has to be declared before script, which is built from it.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("trendora-log-" + std::to_string(getpid()));
    std::string script = (dir / "quit.script").string();
    Scratch() {
        // Clears what an earlier process with the same id may have left, so an old log or state
        // file cannot satisfy a check.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("wait 1\nquit\n", f);
        std::fclose(f);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    // The game's arguments running `scriptFile` (the quitting script when empty).
    std::vector<std::string> gameArgs(std::vector<std::string> more,
                                      const std::string& scriptFile = "") const {
        // Virtual clock and fixed seed keep runs repeatable, and the data directory inside the
        // scratch keeps the game away from a real user's files.
        std::vector<std::string> args{"--headless",
                                      "--clock",
                                      "virtual:1767268800",
                                      "--seed",
                                      "1",
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--assets",
                                      std::string(TRENDORA_BUILD_DIR) + "/assets",
                                      "--script",
                                      scriptFile.empty() ? script : scriptFile};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// A file that cannot be opened reads as empty text, so a missing log fails the caller's searches
// instead of stopping the test.
std::string readAll(const std::filesystem::path& p) {
    std::string text;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

TEST(CommandLine, AFailingScriptCommandNamesItsLineAndExitsNonZero) {
    Scratch s;  // removed on every way out, the skip too
    std::string script = (s.dir / "bad.script").string();
    FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("# fails on line 3\nwait 0.1\ntap-node text=NoSuchButton\nquit\n", f);
    std::fclose(f);
    Result r = runProgram("trendora_runner",
                          {"--headless", "--clock", "virtual", "--demo", "--data-dir",
                           (s.dir / "data").string(), "--assets", s.dir.string(), "--script", script});
    if (r.code == -1) GTEST_SKIP() << "trendora_runner is not built";
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("script:3: tap-node text=NoSuchButton: no node matches text=NoSuchButton"),
              std::string::npos)
        << r.err;
}

// All three variables are removed for the child, since SDL_VIDEODRIVER could pick a driver that
// needs no display. Comparing the whole of standard error proves there is no second line.
TEST(CommandLine, WithoutADisplayTheWindowedGameSaysSoInOneLineAndExitsNonZero) {
    Scratch s;
    Result r = runTrendora({"--data-dir", (s.dir / "data").string(), "--assets", s.dir.string()},
                           {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    if (r.code == -1) GTEST_SKIP() << "trendora is not built";
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "trendora: no display found (DISPLAY and WAYLAND_DISPLAY are unset); --headless runs "
              "without one\n");
}

TEST(CommandLine, TheWholeLogGoesToTheDataDirectoryAndTheTerminalKeepsOnlyProblems) {
    Scratch s;
    Result r = runTrendora(s.gameArgs({}));
    if (r.code == -1) GTEST_SKIP() << "trendora is not built";
    // Ends the test here if the game failed, with its standard error as the reason, since the log
    // checks would say little then.
    ASSERT_EQ(r.code, 0) << r.err;
    std::string log = readAll(s.dir / "data" / "trendora.log");
    EXPECT_NE(log.find("#RUNNER: headless 480x320"), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(log.find("#DBG_IAP"), std::string::npos) << "the services' lines are in the file";
    EXPECT_EQ(r.err.find("#DBG_IAP"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("#RUNNER: headless"), std::string::npos) << r.err;
}

// The shipping game has the engine's script commands only (the log tests above run it on one);
// what needs test support is refused with a line naming the runner, and the runner has it.
TEST(CommandLine, TheShippingGameRefusesWhatNeedsTestSupportAndTheRunnerHasIt) {
    Scratch s;
    const std::string gameScript = (s.dir / "game.script").string();
    FILE* f = std::fopen(gameScript.c_str(), "w");
    const std::string text = "wait 1\ndump-state " + (s.dir / "state.json").string() + "\nquit\n";
    std::fputs(text.c_str(), f);
    std::fclose(f);
    // The shipping game and the runner get the same arguments, so a different outcome can come
    // only from the program.
    std::vector<std::string> withGameCommands = s.gameArgs({}, gameScript);
    struct Case {
        const char* program;
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {"trendora", s.gameArgs({"--demo"}), 2,
         "trendora: this build has no script commands; use build/trendora_runner\n"},
        {"trendora", withGameCommands, 1,
         "trendora: script:2: dump-state " + (s.dir / "state.json").string() +
             ": unknown command \"dump-state\"; this build has no script commands; use "
             "build/trendora_runner\n"},
        {"trendora_runner", withGameCommands, 0, ""},
    };
    for (const Case& c : cases) {
        Result r = runProgram(c.program, c.args);
        if (r.code == -1) GTEST_SKIP() << c.program << " is not built";
        EXPECT_EQ(r.code, c.code) << c.program << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.program;
    }
    // The shipping game refused the command, so the file can only come from the runner, the last
    // case.
    EXPECT_TRUE(std::filesystem::exists(s.dir / "state.json")) << "the runner ran dump-state";
}

// Each flag alone must bring to the terminal the lines that the default run keeps in the file. A
// new Scratch for each flag gives the second run an empty data directory.
TEST(CommandLine, LogDashAndVerboseKeepEveryLineOnTheTerminal) {
    for (const char* flag : {"--log", "--verbose"}) {
        Scratch s;
        std::vector<std::string> more{flag};
        // --log takes a destination, with - for the terminal, while --verbose takes no value.
        if (std::string(flag) == "--log") more.push_back("-");
        Result r = runTrendora(s.gameArgs(more));
        if (r.code == -1) GTEST_SKIP() << "trendora is not built";
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("#RUNNER: headless 480x320"), std::string::npos) << flag;
        EXPECT_NE(r.err.find("#DBG_IAP"), std::string::npos) << flag;
    }
}

}  // namespace
