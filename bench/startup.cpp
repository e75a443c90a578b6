// Start-up of the real program: build/trendora run headless on the virtual clock with the
// generated pack, from exec to exit, against /bin/true started the same way in the same run (the
// cost of making a process at all on this machine at this moment).
//   stage 0  /bin/true
//   stage 1  the first frame: launch (libraries loaded, texts, services, save, world, splash) and
//            one frame drawn
//   stage 2  the main menu: the same, then every frame of the splash and the curtains ticked
//            undrawn until the menu stands open, and one frame of it drawn
// The second argument: 0 the first run (a fresh data directory, the save created with its
// tables and synced), 1 an existing save (a copy of one made before timing).
// Counters: `rss_kb` the child's peak resident memory, `libraries` the shared objects it has
// mapped once its first frame is drawn (from /proc/PID/maps).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kBuild = TRENDORA_BUILD_DIR;

struct Child {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

Child run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Child c;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ) == 0) {
        struct rusage usage {};
        if (wait4(pid, &c.status, 0, &usage) == pid) c.maxRssKb = usage.ru_maxrss;
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return c;
}

struct Scratch {
    Scratch() {
        std::string templ = kBuild + "/bench-startup-XXXXXX";
        dir = mkdtemp(templ.data()) ? templ : kBuild + "/bench-startup";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string dir;
};

// The splash's two pictures (3 s, 0.7 s fade, 1 s), its exit curtain (1 s) and the menu's
// curtain opening (well under a second) fit in 7 s of game time.
const char* const kScripts[] = {
    "", "draw\nquit\n", "wait 7\nexpect-log #SPLASH: leaving the splash \\(pictures\\)\ndraw\nquit\n"};

std::vector<std::string> gameArgs(const std::string& script, const std::string& data) {
    return {kBuild + "/trendora",
            "--headless",
            "--clock",
            "virtual:1700000000",
            "--seed",
            "1",
            "--assets",
            kBuild + "/assets",
            "--data-dir",
            data,
            "--log",
            data + ".log",
            "--script",
            script};
}

// The shared objects a process has mapped once its first frame is drawn (the script then waits
// in game time until it is killed).
long librariesAtFirstFrame(const Scratch& s) {
    const std::string data = s.dir + "/libs";
    // In the background the game stands still: the frames the wait ticks (as fast as the virtual
    // clock allows) would otherwise reach the splash's end, and its first text, before the maps
    // are read.
    const std::string script =
        s.write("libs.script", "draw\nbackground\nlog bench: first frame drawn\nwait 1000000\n");
    std::vector<std::string> argv = gameArgs(script, data);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    std::set<std::string> objects;
    for (int tries = 0; tries < 200 && objects.empty(); ++tries) {
        usleep(20000);
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::set<std::string> seen;
        std::string line;
        while (std::getline(maps, line)) {
            auto slash = line.find('/');
            if (slash == std::string::npos) continue;
            std::string path = line.substr(slash);
            if (path.find(".so") != std::string::npos) seen.insert(path);
        }
        std::ifstream log(data + ".log");
        std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        if (all.find("bench: first frame drawn") != std::string::npos) objects = seen;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<long>(objects.size());
}

void BM_StartUp(benchmark::State& state) {
    Scratch scratch;
    const int stage = static_cast<int>(state.range(0));
    const bool existingSave = state.range(1) == 1;
    const std::string script = stage == 0 ? "" : scratch.write("stage.script", kScripts[stage]);
    const std::string saved = scratch.dir + "/saved";
    if (stage > 0 && existingSave &&
        run(gameArgs(scratch.write("menu.script", kScripts[2]), saved)).status != 0) {
        state.SkipWithError("the save could not be made");
        return;
    }
    long rss = 0;
    int sample = 0;
    for (auto _ : state) {
        const std::string data = scratch.dir + "/data" + std::to_string(sample++);
        if (stage > 0 && existingSave) {
            std::error_code ec;
            std::filesystem::copy(saved, data, std::filesystem::copy_options::recursive, ec);
        }
        Child c = stage == 0 ? run({"/bin/true"}) : run(gameArgs(script, data));
        if (!WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) {
            state.SkipWithError("the child failed (see the log in the scratch directory)");
            break;
        }
        state.SetIterationTime(c.seconds);
        rss = std::max(rss, c.maxRssKb);
    }
    state.counters["rss_kb"] = static_cast<double>(rss);
    if (stage == 1 && !existingSave)
        state.counters["libraries"] = static_cast<double>(librariesAtFirstFrame(scratch));
    state.SetLabel(stage == 0 ? "/bin/true"
                              : std::string(stage == 1 ? "first frame" : "main menu") +
                                    (existingSave ? ", existing save" : ", first run"));
}
BENCHMARK(BM_StartUp)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseManualTime()
    ->Iterations(15)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
