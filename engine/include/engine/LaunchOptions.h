#pragma once
// How the program was started: the desktop runner's command line, handed to the application.
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

struct LaunchOptions {
    bool headless = false;
    Size windowPoints{480, 320};  // --window WxH[@scale]
    float scale = 2;              // 2 = high-resolution: content scale 2, twice the pixels
    std::string dataDir;          // --data-dir (default: XDG data dir)
    std::string assetsDir;        // --assets (default: the assets directory next to the binary)
    std::string lang;             // --lang (default: from the environment)
    bool virtualClock = false;    // --clock virtual[:EPOCH]
    std::optional<double> epoch;  // the virtual clock's start, seconds since 1970
    std::optional<long> seed;     // --seed N: the random seed instead of the time
    std::string script;           // --script FILE, or "-" for standard input
    std::string logFile;          // --log FILE
    bool demo = false;            // --demo: the engine demo instead of the game
    std::string store;            // --store purchased|failed|cancelled|unavailable (desktop store simulator)
    std::string network;          // --network auto|online|offline (desktop reachability answers)
    bool help = false;            // --help

    // Parses argv (argv[0] is the program). False with a message for unknown flags, missing or
    // malformed values.
    static bool parse(int argc, const char* const* argv, LaunchOptions& out, std::string& error);
    static bool parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
    static std::string usage(const std::string& program);
};

}  // namespace engine
