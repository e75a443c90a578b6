// Command scripts: any text parses into commands or fails with a message naming its line; the
// text helpers the commands use (numbers, quoting, splitting into characters) take any words.
//   fuzz_script fuzz/corpus/script
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    engine::ScriptDriver driver;
    // The handlers are stubs, because the script is only loaded and inspected here, not run. The
    // names are registered so that lines using them can get past loading.
    for (const char* name :
         {"wait",       "tap",         "hold",          "drag",         "back",       "type",
          "paste",      "tap-node",    "screenshot",    "dump-tree",    "expect-log", "background",
          "foreground", "log",         "quit",          "dump-state",   "new-player", "choose-city",
          "tap-shop",   "street-sale", "street-ticket", "challenge-set"})
        driver.addCommand(name, [](const engine::ScriptCommand&) { return std::string(); });
    std::string error;
    if (!driver.loadString(std::string(reinterpret_cast<const char*>(data), size), error)) {
        // rfind with position 0 is a prefix test: a refusal has to carry a message beginning with
        // "script:".
        if (error.rfind("script:", 0) != 0) std::abort();
        return 0;
    }
    for (const engine::ScriptCommand& c : driver.commands()) {
        for (const std::string& word : c.args) {
            double v = 0;
            // Words that are not numbers are skipped; any value parseNumber accepts must convert
            // to a frame count that is not negative.
            if (engine::ScriptDriver::parseNumber(word, v)) {
                const int frames = engine::ScriptDriver::framesFor(v);
                if (frames < 0) std::abort();
            }
        }
        std::string text = engine::StandardScriptCommands::unquote(c.rest);
        size_t total = 0;
        // Pieces must be 1 to 4 bytes long, the range of one UTF-8 character, and their sizes must
        // add up to the whole text. For "aé", pieces of 1 and 2 bytes match the 3 bytes of text,
        // so nothing was lost or repeated.
        for (const std::string& ch : engine::StandardScriptCommands::splitCharacters(text)) {
            if (ch.empty() || ch.size() > 4) std::abort();
            total += ch.size();
        }
        if (total != text.size()) std::abort();
    }
    return 0;
}
