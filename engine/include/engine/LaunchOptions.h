#pragma once
// How the program was started: the desktop runner's command line, handed to the application.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// A flag a program adds to the engine's own (a host's settings, say): "--flag VALUE", the value
// one of `values` (any value when empty).
struct ExtraLaunchOption {
    std::string flag;       // "--store"
    std::string valueName;  // "ANSWER", for the usage
    std::vector<std::string> values;
    std::string help;  // the usage line's text
};

struct LaunchOptions {
    bool headless = false;
    Size windowPoints{480, 320};                // --window WxH[@scale]
    float scale = 2;                            // 2 = high-resolution: content scale 2, twice the pixels
    std::string dataDir;                        // --data-dir (default: XDG data dir)
    std::string assetsDir;                      // --assets (default: the assets directory next to the binary)
    std::string lang;                           // --lang (default: from the environment)
    bool virtualClock = false;                  // --clock virtual[:EPOCH]
    std::optional<double> epoch;                // the virtual clock's start, seconds since 1970
    std::optional<long> seed;                   // --seed N: the random seed instead of the time
    std::string script;                         // --script FILE, or "-" for standard input
    std::string logFile;                        // --log FILE, or "-" for every line on stderr
    bool verbose = false;                       // --verbose: every line on stderr as well
    bool demo = false;                          // --demo: the engine demo instead of the game
    bool help = false;                          // --help
    std::map<std::string, std::string> extras;  // the program's own flags given, by flag

    // The value given for one of the program's own flags, "" when it was not given.
    std::string extra(const std::string& flag) const;

    // Parses argv (argv[0] is the program) with the engine's flags and the program's `extras`.
    // False with a message for unknown flags, missing or malformed values.
    static bool parse(int argc, const char* const* argv, LaunchOptions& out, std::string& error,
                      const std::vector<ExtraLaunchOption>& extras = {});
    static bool parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error,
                      const std::vector<ExtraLaunchOption>& extras = {});
    static std::string usage(const std::string& program, const std::vector<ExtraLaunchOption>& extras = {});
};

}  // namespace engine
