// User defaults: any file in the data directory is read, or moved aside and replaced by an empty
// store; every getter answers.
//   fuzz_user_defaults fuzz/corpus/user_defaults -dict=fuzz/corpus/plist.dict
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzScratchDir.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    static const FuzzScratchDir scratch(std::filesystem::temp_directory_path().string(),
                                        "fuzz_user_defaults");
    static const std::string& dir = scratch.path();
    const std::string path = dir + "/UserDefaults.plist";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before setFilePath is given its path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto& defaults = engine::UserDefaults::getInstance();
    defaults.setFilePath(path);
    for (const char* key : {"OPTION_SFX_ON", "OPTION_MUSIC_ON", "CREDITCARD_LAST_REFILL",
                            "SESSION_MONEY_SPENT", "CHARACTER_COUNT"}) {
        // The same key is asked for as several types, so a getter also meets stored values of a
        // type other than its own.
        defaults.getBool(key, true);
        defaults.getInt(key, 7);
        const double d = defaults.getDouble(key, 0.5);
        (void)d;
        defaults.getString(key, "none");
        defaults.contains(key);
    }
    // The store is a singleton that outlives this call, so it is pointed away from the file before
    // the directory is emptied.
    defaults.setFilePath("");
    std::error_code ec;
    // The whole directory is cleared, not just the file written above, so files left beside it
    // cannot pile up or affect the next input.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}
