/*
 * Turns the command line into a LaunchOptions value and writes the matching help text. The
 * argc/argv form of parse copies the arguments into strings and hands them to the vector form,
 * which reads them from left to right and stops at the first bad one with a message in error.
 * Options of the program's own come in as a list, and usage and parse need the same list for the
 * help to match what is accepted. Built-in flags are tested first, so an extra option can't
 * replace one.
 */
#include "engine/LaunchOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno only on failure, so an older ERANGE has to be cleared first.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be a number: "2x" stops at the "x" and is refused, as are overflow,
    // "inf" and "nan".
    return *end == '\0' && errno != ERANGE && std::isfinite(out);
}

bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    // end must reach the terminator, so "12.5" and "12px" are refused; ERANGE marks a value too
    // large for long.
    return *end == '\0' && errno != ERANGE;
}

// "WxH" or "WxH@scale", whole points, scale 1..4.
bool parseWindow(const std::string& s, Size& size, float& scale) {
    std::string dims = s;
    // Without an "@" part the scale passed in is kept.
    double sc = scale;
    if (auto at = s.find('@'); at != std::string::npos) {
        dims = s.substr(0, at);
        // The comparisons alone would let a NaN through, but parseDouble has already refused it.
        if (!parseDouble(s.substr(at + 1), sc) || sc < 1 || sc > 4) return false;
    }
    auto x = dims.find('x');
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseLong(dims.substr(0, x), w) || !parseLong(dims.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    // size and scale are written only after every check has passed, so a refused value changes
    // neither. "960x640@2" gives 960 by 640 and a scale of 2.
    size = Size(static_cast<float>(w), static_cast<float>(h));
    scale = static_cast<float>(sc);
    return true;
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before each value except the first: for three values, ", " comes
        // before the second and " or " before the third.
        if (i > 0) out += i + 1 == values.size() ? " or " : ", ";
        out += values[i];
    }
    return out;
}

}  // namespace

std::string LaunchOptions::extra(const std::string& flag) const {
    // An option that wasn't given and one given an empty value both return an empty string.
    auto it = extras.find(flag);
    return it == extras.end() ? std::string() : it->second;
}

std::string LaunchOptions::usage(const std::string& program, const std::vector<ExtraLaunchOption>& extras) {
    std::string own;
    for (const auto& o : extras) {
        std::string left = "  " + o.flag + " " + o.valueName;
        // Pads to column 27, where the built-in help texts begin; a longer left part still gets
        // one space.
        left.resize(std::max<size_t>(left.size() + 1, 27), ' ');
        own += left + o.help + "\n";
    }
    return "usage: " + program +
           " [options]\n"
           "  --headless               no window: draw off-screen, only when a frame is read back\n"
           "  --window WxH[@scale]     window size in points and pixel scale (default 480x320@2)\n"
           "  --data-dir DIR           saves and settings (default $XDG_DATA_HOME/" +
           program +
           ")\n"
           "  --assets DIR             resources (default: assets next to the program)\n"
           "  --lang CODE              device language, e.g. en, fr, de_DE (default: from LANG)\n"
           "  --clock real|virtual[:EPOCH]  the clock; virtual advances one frame per frame\n"
           "  --seed N                 random seed (default: the time)\n"
           "  --script FILE|-          run a command script (- reads standard input)\n"
           "  --log FILE|-             the whole log to FILE (default: " +
           program +
           ".log in the data directory), or with - to the terminal; the terminal otherwise shows\n"
           "                           the start, warnings and errors only\n"
           "  --verbose                every log line on the terminal too\n"
           "  --demo                   show the engine demo instead of the game\n" +
           own + "  --help                   this text\n";
}

bool LaunchOptions::parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error,
                          const std::vector<ExtraLaunchOption>& extras) {
    // Starts from the defaults, so nothing is carried over from an earlier parse. After a failure,
    // out holds the options read before the bad one.
    out = LaunchOptions();
    // args[0] is the program name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument and moves i past it, so the loop won't read it as a flag. A
        // value may start with a dash, as in "--seed -5" or "--script -".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--verbose") {
            out.verbose = true;
        } else if (flag == "--demo") {
            out.demo = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad option later in the line still makes it fail.
            out.help = true;
        } else if (flag == "--window") {
            if (!value(v)) return false;
            // Passes in the current scale: "--window 800x600" keeps the default, or the scale of
            // an earlier --window.
            if (!parseWindow(v, out.windowPoints, out.scale)) {
                error = "--window wants WxH or WxH@scale (16..8192 points, scale 1..4), not \"" + v + "\"";
                return false;
            }
        } else if (flag == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (flag == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (flag == "--lang") {
            if (!value(out.lang)) return false;
        } else if (flag == "--script") {
            if (!value(out.script)) return false;
        } else if (flag == "--log") {
            if (!value(out.logFile)) return false;
        } else if (flag == "--seed") {
            long seed = 0;
            if (!value(v)) return false;
            if (!parseLong(v, seed)) {
                error = "--seed wants a whole number, not \"" + v + "\"";
                return false;
            }
            out.seed = seed;
        } else if (flag == "--clock") {
            if (!value(v)) return false;
            if (v == "real") {
                out.virtualClock = false;
            } else if (v == "virtual") {
                out.virtualClock = true;
            } else if (v.rfind("virtual:", 0) == 0) {
                double epoch = 0;
                // 8 is the length of "virtual:", so "virtual:100" leaves "100". With nothing after
                // the colon, parseDouble refuses the empty text.
                if (!parseDouble(v.substr(8), epoch) || epoch < 0 || epoch > 2147483647.0) {
                    error =
                        "--clock virtual:EPOCH wants seconds since 1970 (0..2147483647), not \"" + v + "\"";
                    return false;
                }
                out.virtualClock = true;
                out.epoch = epoch;
            } else {
                error = "--clock wants real, virtual or virtual:EPOCH, not \"" + v + "\"";
                return false;
            }
        } else if (auto own = std::find_if(extras.begin(), extras.end(),
                                           [&](const ExtraLaunchOption& o) { return o.flag == flag; });
                   own != extras.end()) {
            if (!value(v)) return false;
            // An empty list of values means that anything is accepted.
            if (!own->values.empty() &&
                std::find(own->values.begin(), own->values.end(), v) == own->values.end()) {
                error = flag + " wants " + alternatives(own->values) + ", not \"" + v + "\"";
                return false;
            }
            // If a flag is repeated, its last value wins.
            out.extras[flag] = v;
        } else {
            error = "unknown option \"" + flag + "\"";
            return false;
        }
    }
    return true;
}

bool LaunchOptions::parse(int argc, const char* const* argv, LaunchOptions& out, std::string& error,
                          const std::vector<ExtraLaunchOption>& extras) {
    std::vector<std::string> args(argv, argv + argc);
    return parse(args, out, error, extras);
}

}  // namespace engine
