// The save: any file found as "test43_db.db" is opened, or moved aside (every byte kept) and a
// new save started; the player and her rows load from whatever the file holds, and a save that
// opened takes a new row afterwards. Nothing may crash or be left half written.
//   fuzz_save fuzz/corpus/save -max_len=65536
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzScratchDir.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    // In memory where the system offers it: SQLite syncs the save at every commit.
    static const FuzzScratchDir scratch(std::filesystem::is_directory("/dev/shm")
                                            ? "/dev/shm"
                                            : std::filesystem::temp_directory_path().string(),
                                        "fuzz_save");
    static const std::string& dir = scratch.path();
    static const bool writable = (engine::FileUtils::getInstance().setWritablePath(dir), true);
    (void)writable;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(entry.path(), ec);
    std::ofstream(dir + "/test43_db.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        DataManager manager("test43_db.db", GameDatabase::JournalMode::Wal);
        if (manager.loadPlayer()) {
            Player* p = manager.getThePlayer();
            if (!p) std::abort();
            size_t rows = p->boughtItems.size() + p->wearingItems.size() + p->startedJobs.size() +
                          p->vouchers.size() + p->startedChallenges.size();
            (void)rows;
            manager.giveUserMoney(1);
        } else if (!manager.getMovedAsideSavePath().empty() &&
                   !std::filesystem::exists(manager.getMovedAsideSavePath())) {
            std::abort();  // moved aside means kept
        }
    }
    return 0;
}
