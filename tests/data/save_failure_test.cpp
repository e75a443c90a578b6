// Writes the save refuses, and saves that are damaged, read-only or tampered with: memory and
// save stay equal, the failure is logged with SQLite's error and told once, nothing owned is lost.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "DataTestSupport.h"
#include "engine/Log.h"
#include "test_support/StateDump.h"

namespace {

// These are positions in the small test world: the first pair goes to managerInShop, userChoseCity
// and userChoseShop, the second pair to userBoughtItem and buyShelfItem. Adding a city, shop or
// shelf item before them in the world data would shift what the tests buy.
constexpr int kParis = 0, kChic = 2;
constexpr int kChicTop = 0, kChicDress = 2;

// Every row of every player table, over a separate connection.
std::string saveContents(const std::string& path) {
    // A second connection sees only what has been committed, so a change that the manager still
    // holds in an open transaction doesn't show up here.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    for (const char* table : {"players", "playerItems", "wearingItems", "jobs", "vouchers", "challenges"}) {
        out += std::string(table) + ":";
        sqlite3_stmt* stmt = nullptr;
        // The fixed order by pk makes two dumps of the same rows equal as strings, which is what
        // the comparison before and after a failure relies on.
        std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY pk";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // SQLite hands numbers over as text too, and gives a null pointer for an SQL
                    // NULL, which must not be appended to a string.
                    const unsigned char* t = sqlite3_column_text(stmt, c);
                    out += t ? reinterpret_cast<const char*>(t) : "NULL";
                    out += ",";
                }
                out += ";";
            }
        }
        // Finalizing a null statement does nothing, so a table that can't be read leaves just its
        // name and an empty line.
        sqlite3_finalize(stmt);
        out += "\n";
    }
    sqlite3_close(db);
    return out;
}

// Commit refused by SQLite's own hook: the transaction is rolled back by SQLite.
int refuseCommit(void*) {
    return 1;
}

}  // namespace

class SaveFailureTest : public DataTest {
  protected:
    // A player with something in every list, in Chic Boutique, with a running shift's worth of
    // set-up left to the cases.
    std::unique_ptr<DataManager> prepared() {
        // The rows made here are needed as targets: SQLite triggers fire per row, so an injected
        // failure on a DELETE or UPDATE strikes only if the change finds a row. After the purchase
        // the player has 900 left, one owned and worn top, one voucher for this shop and one
        // started challenge.
        auto dm = managerInShop(kParis, kChic);
        dm->setHooks(hooks());
        EXPECT_EQ(dm->userBoughtItem(kChicTop, 1, 100, -1), 0);
        EXPECT_TRUE(dm->addItemToOutfit(0));
        dm->addVoucherForShop(dm->getCurrentShop());
        Challenge buy;
        buy.challengeType = kChallengeBuyItem;
        // Name and style match buyShelfItem(kChicDress, 0, ...), so that purchase also completes
        // the challenge and reaches the UPDATE on challenges. With another style that write would
        // not happen and its trigger would stay silent.
        buy.itemName = "Chic_Dress";
        buy.itemStyle = 0;
        buy.reward = 10;
        dm->userStartedChallenge(&buy);
        return dm;
    }
    DataManagerHooks hooks() {
        DataManagerHooks h;
        // The hook captures the fixture, and told collects one entry per reported failure, so its
        // size shows how often the player was told.
        h.saveFailed = [this](const std::string& error) { told.push_back(error); };
        return h;
    }
    // Makes one kind of statement on one table fail, by way of a trigger stored in the save
    // itself, so it acts on the manager's connection although it is created over another. ABORT
    // undoes only the failing statement and leaves the transaction open: earlier writes of the
    // same change go away only if the manager rolls back. The trigger name is fixed, so a save can
    // hold one such failure at a time.
    void failStatementsOn(const char* table, const char* op) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        std::string sql = std::string("CREATE TRIGGER injected BEFORE ") + op + " ON " + table +
                          " BEGIN SELECT RAISE(ABORT, 'injected failure'); END";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::vector<std::string> told;
};

TEST_F(SaveFailureTest, EveryWritePathLeavesMemoryAndSaveAsBeforeWhenAStatementOrTheCommitFails) {
    struct Path {
        const char* what;
        const char* table;  // the statement made to fail: the path's last write
        const char* op;
        std::function<void(DataManager&)> change;
    };
    // A change that writes several tables is listed once for each write to be broken. The
    // purchase, for example, is stopped at the player's row, at the voucher and at the challenge,
    // and each time the other writes must vanish with it.
    const Path paths[] = {
        {"purchase", "players", "UPDATE", [](DataManager& dm) { dm.buyShelfItem(kChicDress, 0, false); }},
        {"purchase's voucher", "vouchers", "DELETE",
         [](DataManager& dm) { dm.buyShelfItem(kChicDress, 0, false); }},
        {"purchase's challenge", "challenges", "UPDATE",
         [](DataManager& dm) { dm.buyShelfItem(kChicDress, 0, false); }},
        {"allowance", "players", "UPDATE", [](DataManager& dm) { dm.payAllowance(); }},
        {"allowance's day", "allowances", "INSERT", [](DataManager& dm) { dm.payAllowance(); }},
        {"street cash", "players", "UPDATE", [](DataManager& dm) { dm.giveUserMoney(12); }},
        {"wage", "jobs", "DELETE", [](DataManager& dm) { dm.finishShift(); }},
        {"quit", "jobs", "DELETE", [](DataManager& dm) { dm.quitShift(); }},
        {"challenge", "challenges", "UPDATE",
         [](DataManager& dm) { dm.userFinishedChallenge(dm.getStartedChallenges().back().get()); }},
        {"voucher added", "vouchers", "INSERT",
         [](DataManager& dm) { dm.addVoucherForShop(dm.getShopsForCurrentCity()[0].get()); }},
        {"voucher removed", "vouchers", "DELETE",
         [](DataManager& dm) { dm.removeVoucherForShop(dm.getCurrentShop()); }},
        {"wardrobe", "wearingItems", "DELETE", [](DataManager& dm) { dm.removeItemsOfType(kItemTop); }},
        {"wardrobe wear", "wearingItems", "INSERT", [](DataManager& dm) { dm.addItemToOutfit(1); }},
        {"new player", "players", "INSERT", [](DataManager& dm) { dm.createPlayer("Bea", 2, 0); }},
        {"clear", "players", "DELETE", [](DataManager& dm) { dm.clearPlayer(); }},
    };
    // Every path runs twice, once per kind of failure. For Commit the table and op of the path are
    // not used, since all its statements succeed and the transaction is refused at the end.
    enum Failure { Statement, Commit };
    for (const Path& path : paths) {
        for (Failure failure : {Statement, Commit}) {
            SCOPED_TRACE(std::string(path.what) + (failure == Statement ? ", a statement" : ", the commit"));
            // The log and shared-memory files go with the save, so that nothing from the previous
            // round can be taken for part of the new database. The manager of that round has
            // already been destroyed at the end of the loop body.
            for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath() + side);
            auto dm = prepared();
            const bool shift = std::string(path.what) == "wage" || std::string(path.what) == "quit";
            if (shift) {
                Job job;
                job.shopName = "Cafe Job";
                job.wage = 50;
                job.startTime = clock->nowSeconds();
                // The clock moves on 20 seconds after the start. A wage shift of 10 seconds is
                // then over and can be finished, while a quit shift of 3600 seconds is still
                // running and can be left early.
                job.endTime = job.startTime + (std::string(path.what) == "wage" ? 10 : 3600);
                ASSERT_EQ(dm->userStartedJob(&job), 0);
                clock->advance(20);
            }
            // The second owned item, for the wardrobe to put on.
            if (std::string(path.what) == "wardrobe wear") {
                // Owned items are addressed by position: the top from the set-up is 0, so this
                // dress becomes 1, the index the path puts on. It costs nothing, which keeps the
                // money at 900.
                ASSERT_EQ(dm->userBoughtItem(kChicDress, 0, 0, -1), 0);
            }
            // The fault goes in after the set-up, which writes to the same tables and would
            // otherwise fail itself. The commit hook belongs to a single connection, so it has to
            // be placed on the manager's own handle.
            if (failure == Statement)
                failStatementsOn(path.table, path.op);
            else
                sqlite3_commit_hook(dm->getDatabase()->nativeHandle(), refuseCommit, nullptr);
            // Both snapshots are taken with the fault in place and before the change, so any
            // difference afterwards comes from the change alone.
            const std::string memoryBefore = dumpGameStateJson(*dm);
            const std::string saveBefore = saveContents(dbPath());
            told.clear();
            engine::LogCapture log;

            path.change(*dm);

            EXPECT_EQ(dumpGameStateJson(*dm), memoryBefore);
            EXPECT_EQ(saveContents(dbPath()), saveBefore);
            ASSERT_EQ(told.size(), 1u) << "told once";
            // The text given to RAISE becomes SQLite's error message, so the two kinds of failure
            // can be told apart by what the hook received.
            EXPECT_NE(told[0].find(failure == Statement ? "injected failure" : "constraint failed"),
                      std::string::npos)
                << told[0];
            EXPECT_TRUE(log.contains("#DATA_MAN_DB: could not save the ")) << "logged";
            EXPECT_TRUE(log.contains(told[0])) << "with SQLite's error";

            // The game stays usable: with the fault gone the same save takes the next change.
            if (failure == Commit) sqlite3_commit_hook(dm->getDatabase()->nativeHandle(), nullptr, nullptr);
            if (failure == Statement) dm->getDatabase()->query("DROP TRIGGER injected");
            // A refused clear must leave the player, and a refused new player must leave the old
            // one as the first row. One more coin then has to reach both memory and save: after
            // the refused purchase, 900 becomes 901.
            if (dm->getThePlayer()) {
                dm->giveUserMoney(1);
                EXPECT_EQ(scalar("SELECT money FROM players ORDER BY pk LIMIT 1"),
                          std::to_string(dm->getThePlayer()->money));
            }
            EXPECT_EQ(told.size(), 1u);
        }
    }
}

TEST_F(SaveFailureTest, AFailedPurchaseAnswersSaveFailedAndChargesNothing) {
    auto dm = prepared();
    // The item's own row is refused, so the answer must show no payment, no finished challenge and
    // no spent voucher, although the voucher and the matching challenge were both there to be
    // used.
    failStatementsOn("playerItems", "INSERT");
    PurchaseOutcome out = dm->buyShelfItem(kChicDress, 0, false);
    EXPECT_EQ(out.result, BuyResult::SaveFailed);
    EXPECT_EQ(out.paid, 0);
    EXPECT_TRUE(out.challenges.empty());
    EXPECT_FALSE(out.voucherSpent);
    EXPECT_EQ(dm->getThePlayer()->money, 900);
    EXPECT_FALSE(dm->freeItemOwedInCurrentShop());
    EXPECT_TRUE(dm->ownVoucherForShop(dm->getCurrentShop()));
    // The trigger is still in place, so the direct purchase is refused as well and reports it with
    // this code. Without the trigger the same call answers 0, as in the wardrobe case above.
    EXPECT_EQ(dm->userBoughtItem(kChicDress, 0, 0, -1), DataManager::kBuyNoSuchItem);
}

TEST_F(SaveFailureTest, DamagedPagesAreFoundAtOpenAndTheSaveMovedAsideWhole) {
    {
        auto dm = managerInShop(kParis, kChic);
        // A thousand rows spread the items over many pages, so there is a page to damage well away
        // from the schema. The checkpoint then brings them into the main file, and leaving the
        // block closes the connection.
        for (int i = 0; i < 1000; ++i) dm->userBoughtItem(i % 4, i, 0, -1);
        dm->checkpoint();
    }
    // A leftover log could supply an intact copy of the page that is about to be damaged, so the
    // main file has to stand alone.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(dbPath() + side);
    // Damage a page far from the first: the schema still reads, the items' pages do not.
    std::string bytes = readFile(dbPath());
    ASSERT_GT(bytes.size(), 8u * 4096u);
    // With pages of 4096 bytes this overwrites the sixth one, bytes 20480 to 24575. The first
    // page, with the file header and the schema, stays readable, so the damage shows up only when
    // the pages themselves are checked.
    for (size_t i = 5 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    writeFile(dbPath(), bytes);

    engine::LogCapture log;
    DataManager dm(dbPath());
    EXPECT_TRUE(log.contains("is damaged (quick_check: "));
    ASSERT_FALSE(dm.getMovedAsideSavePath().empty());
    EXPECT_EQ(readFile(dm.getMovedAsideSavePath()), bytes) << "every byte kept";
    EXPECT_FALSE(dm.loadPlayer()) << "a fresh save";
    EXPECT_GE(dm.createPlayer("Ann", 1, 0), 1) << "and a new player can be made in it";
}

TEST_F(SaveFailureTest, MissingTablesAreRecreated) {
    {
        auto dm = managerInShop(kParis, kChic);
        dm->userBoughtItem(kChicTop, 0, 0, -1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().c_str(), &db);
    // The tables are dropped after the first manager has gone, so it is the next opening that has
    // to notice and repair the gap.
    sqlite3_exec(db, "DROP TABLE playerItems; DROP TABLE vouchers", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    engine::LogCapture log;
    auto dm = manager();
    EXPECT_TRUE(log.contains("#DBG_DB_CC: the save has no table 'playerItems'; created it"));
    EXPECT_TRUE(log.contains("#DBG_DB_CC: the save has no table 'vouchers'; created it"));
    ASSERT_TRUE(dm->loadPlayer());
    dm->userChoseCity(kParis);
    dm->userChoseShop(kChic);
    EXPECT_TRUE(dm->buyShelfItem(kChicDress, 0, false).ok());
    // The top's row went with the dropped table, so only the dress is counted. The top was bought
    // for 0 and the dress costs 300, which takes the starting 1000 to 700.
    EXPECT_EQ(count("playerItems"), 1) << "a purchase is stored again";
    EXPECT_EQ(scalar("SELECT money FROM players"), "700");
}

TEST_F(SaveFailureTest, TamperedPlayerValues) {
    struct Case {
        const char* what;
        const char* column;
        // This goes into the UPDATE as raw SQL, so 999 is a number while 'lots' brings its own
        // quotes and is text.
        const char* stored;
        const char* field;
        int expected;
        const char* logged;
    };
    // The two columns are treated differently. A body type out of range is loaded unchanged and
    // only logged, while money is forced into 32 bits: 99999999999 becomes 2147483647, and text
    // that is not a number becomes 0.
    const Case cases[] = {
        {"body type above", "bodyType", "999", "bodyType", 999,
         "#DATA_MAN_DB: bodyType 999 is outside 0-5; the screens show body 0"},
        {"body type below", "bodyType", "-7", "bodyType", -7,
         "#DATA_MAN_DB: bodyType -7 is outside 0-5; the screens show body 0"},
        {"money past 32 bits", "money", "99999999999", "money", 2147483647,
         "column 'money' holds '99999999999', beyond the 32-bit range; using 2147483647"},
        {"money 1e300", "money", "'1e300'", "money", 2147483647, "beyond the 32-bit range"},
        {"money not a number", "money", "'lots'", "money", 0, "column 'money' holds 'lots', not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dbPath());
        // The manager is a temporary, destroyed at the end of this statement, so the value is
        // changed in a save that nobody holds open.
        manager(false)->createPlayer("Ann", 1, 0);
        sqlite3* db = nullptr;
        sqlite3_open(dbPath().c_str(), &db);
        std::string sql = std::string("UPDATE players SET ") + c.column + "=" + c.stored;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        engine::LogCapture log;
        auto dm = manager(false);
        ASSERT_TRUE(dm->loadPlayer());
        engine::Value state = dumpGameState(*dm);
        EXPECT_EQ(state["player"][c.field].asInt(), c.expected);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

// A small tmpfs data directory where one can be mounted (root with the right to mount).
class SmallDiskTest : public SaveFailureTest {
  protected:
    void SetUp() override {
        SaveFailureTest::SetUp();
        mountPoint = dir + "/disk";
        std::filesystem::create_directory(mountPoint);
        // Skipping in SetUp keeps the test body from running, but TearDown still runs; mounted
        // stays false then, so nothing is unmounted that was never mounted.
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=300k") != 0) {
            GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror(errno)
                         << "): needs root with the right to mount tmpfs";
        }
        mounted = true;
    }
    void TearDown() override {
        // The detaching unmount works even if a file on the disk is still open, for instance after
        // a failed assertion, and it comes before the base class winds up the directory that holds
        // the mount point.
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
        SaveFailureTest::TearDown();
    }
    std::string savePath() const { return mountPoint + "/test43_db.db"; }
    std::string mountPoint;
    bool mounted = false;
};

// Buying until the disk is full, then a restart: what was shown as bought is owned, what was not
// is not charged.
TEST_F(SmallDiskTest, BuyingUntilTheDiskIsFull) {
    int32_t shownPaid = 0;
    std::vector<std::string> shownBought;
    int refused = 0;
    {
        auto dm = std::make_unique<DataManager>(savePath());
        ASSERT_TRUE(dm->loadWorld("World_small.txt"));
        dm->setHooks(hooks());
        dm->createPlayer("Ann", 1, 0);
        dm->giveUserMoney(1000000);
        dm->userChoseCity(kParis);
        dm->userChoseShop(kChic);
        // Fill the disk beside the save, leaving room for a few dozen purchases.
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(mountPoint.c_str(), &fs), 0);
        const size_t left = static_cast<size_t>(fs.f_bavail) * fs.f_frsize;
        // The sizes are unsigned, so with less than 160 KiB free the subtraction below would wrap
        // to a huge number. With 240 KiB free, for example, the ballast takes 80 KiB.
        ASSERT_GT(left, 160u * 1024u);
        std::vector<char> ballast(left - 160 * 1024, 'x');
        {
            std::ofstream out(mountPoint + "/ballast", std::ios::binary);
            out.write(ballast.data(), static_cast<std::streamsize>(ballast.size()));
        }
        // The loop goes on after the first refusal, up to 20 of them, because a later purchase may
        // fit again after a checkpoint. Both outcomes are recorded as they come, and 4000 attempts
        // are the upper bound if the disk never fills.
        for (int i = 0; i < 4000 && refused < 20; ++i) {
            const int item = i % 3;  // the exclusive item stays locked
            const int32_t moneyBefore = dm->getThePlayer()->money;
            // The style differs on each attempt, so each purchase can be recognised in the final
            // lists: i = 4 buys item 1 in style 1004.
            PurchaseOutcome out = dm->buyShelfItem(item, 1000 + i, false);
            if (out.ok()) {
                shownPaid += out.paid;
                shownBought.push_back(dm->getBoughtItems().back()->name + "/" + std::to_string(1000 + i));
            } else {
                ASSERT_EQ(out.result, BuyResult::SaveFailed);
                EXPECT_EQ(dm->getThePlayer()->money, moneyBefore) << "not charged";
                ++refused;
            }
            // Runs after every tenth attempt. The result is ignored, since a checkpoint may itself
            // fail on a full disk.
            if (i % 10 == 9) dm->checkpoint();
        }
        EXPECT_GT(shownBought.size(), 5u);
        EXPECT_GT(refused, 0) << "the disk filled up";
        EXPECT_FALSE(told.empty());
    }
    DataManager again(savePath());
    ASSERT_TRUE(again.loadPlayer());
    std::vector<std::string> owned;
    for (const auto& item : again.getBoughtItems())
        owned.push_back(item->name + "/" + std::to_string(item->boughtStyle));
    // The vectors are compared in order as well as content, so a lost, doubled or reordered item
    // fails the test. The money must match too: the starting 1000 plus the million given, less
    // what the successful purchases reported as paid.
    EXPECT_EQ(owned, shownBought);
    EXPECT_EQ(again.getThePlayer()->money, 1000 + 1000000 - shownPaid);
}

// A save on a file system mounted read-only: loaded as it is (never character creation over
// her), nothing written, and said once at open.
TEST_F(SmallDiskTest, ReadOnlySaveIsLoadedAndNotWritten) {
    {
        DataManager dm(savePath());
        ASSERT_TRUE(dm.loadWorld("World_small.txt"));
        dm.createPlayer("Ann", 3, 0);
        dm.userChoseCity(kParis);
        dm.userChoseShop(kChic);
        ASSERT_TRUE(dm.buyShelfItem(kChicTop, 2, false).ok());
    }
    // The kernel refuses to remount read-only while a file there is open for writing, so the first
    // manager has to be gone by now.
    ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const std::string before = readFile(savePath());
    engine::LogCapture log;
    DataManager dm(savePath());
    EXPECT_TRUE(dm.isSaveReadOnly());
    EXPECT_TRUE(log.contains("is read-only; it is loaded as it is and progress will not be saved"));
    ASSERT_TRUE(dm.loadPlayer());
    EXPECT_EQ(dm.getThePlayer()->name, "Ann");
    EXPECT_EQ(dm.getBoughtItems().size(), 1u);
    ASSERT_TRUE(dm.loadWorld("World_small.txt"));
    dm.userChoseCity(kParis);
    dm.userChoseShop(kChic);
    dm.setHooks(hooks());
    // She plays on: memory carries what she does, the file is untouched and nothing fails.
    EXPECT_TRUE(dm.buyShelfItem(kChicDress, 0, false).ok());
    // The top cost 100 before the remount and the dress costs 300 now, so 1000 falls to 600 in
    // memory, while the save keeps only the first purchase.
    EXPECT_EQ(dm.getThePlayer()->money, 600);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(log.contains("Database query error"));
    EXPECT_EQ(readFile(savePath()), before);
    ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, nullptr);
}
