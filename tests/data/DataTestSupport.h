/*
 * Gives each test a game of its own: SetUp makes a fresh temporary directory, points the file
 * utilities and the user defaults into it, installs a virtual clock at a fixed time and seeds the
 * drand48 family. Tests act through a DataManager from manager() or managerInShop(), then check
 * what reached the save with scalar() and count(), which open the file themselves. A derived
 * fixture that overrides SetUp must call this one first, since dir and clock are unset until it
 * has run.
 */
#pragma once
// A temporary data directory, the small world fixture and a virtual clock for data tests.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/DataManager.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"

class DataTest : public ::testing::Test {
  protected:
    static constexpr double kEpoch = 1767225600.0;  // 2026-01-01 00:00:00 UTC

    void SetUp() override {
        std::string templ = (std::filesystem::temp_directory_path() / "trendora-data-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so templ has to be writable and dir is
        // taken from it only after the call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        engine::FileUtils::getInstance().setWritablePath(dir);
        engine::FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_FIXTURES) + "/data"});
        engine::UserDefaults::getInstance().setFilePath(dir + "/UserDefaults.plist");
        clock = std::make_shared<engine::VirtualClock>(kEpoch);
        engine::Clock::install(clock);
        srand48(1234);
    }

    void TearDown() override {
        engine::Clock::install(nullptr);
        engine::UserDefaults::getInstance().setFilePath("");
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    std::string dbPath() const { return dir + "/test43_db.db"; }

    // A manager on the save in the temporary directory, with the small world loaded.
    std::unique_ptr<DataManager> manager(bool withWorld = true) {
        auto dm = std::make_unique<DataManager>(dbPath());
        if (withWorld) {
            EXPECT_TRUE(dm->loadWorld("World_small.txt")) << dm->worldLoadError();
        }
        return dm;
    }

    // A manager with a fresh player, standing in the named shop of the named city.
    std::unique_ptr<DataManager> managerInShop(int city, int shop, const std::string& name = "Ann") {
        auto dm = manager();
        dm->createPlayer(name, 1, 16);
        dm->userChoseCity(city);
        dm->userChoseShop(shop);
        return dm;
    }

    // One value from the save, read over a separate connection.
    std::string scalar(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(dbPath().c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        // Stays as it is when the statement fails or yields nothing; an SQL NULL, such as a sum
        // over no rows, gives "<null>" instead.
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // A table that does not exist makes scalar() answer "<no row>", on which std::stoi throws.
    int count(const std::string& table) const { return std::stoi(scalar("SELECT count(*) FROM " + table)); }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    std::string dir;
    std::shared_ptr<engine::VirtualClock> clock;
};
