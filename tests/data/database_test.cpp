// The save database: schema, journal settings, bound values, bad saves, and a full restart.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "DataTestSupport.h"
#include "data/RecordColumns.h"
#include "engine/Log.h"

namespace {

// Runs the save layer against real SQLite files and checks the outcome twice over: through the
// live manager, and through a second manager opened on the same path, which sees just what reached
// the file. Tests about bad saves damage the file between two managers, so the first must be
// closed before its bytes are rewritten. SyncCounter sits below both, as the default file system,
// and counts syncs. The function here turns a schema statement into the text sqlite_master keeps,
// which has neither the IF NOT EXISTS phrase nor the closing semicolon; the phrase must be
// present, since erasing at npos throws.
std::string withoutIfNotExists(std::string sql) {
    const std::string phrase = "IF NOT EXISTS ";
    sql.erase(sql.find(phrase), phrase.size());
    if (!sql.empty() && sql.back() == ';') sql.pop_back();
    return sql;
}

// Counts the syncs SQLite asks of its files while alive: the default file system with each
// file's xSync wrapped (the file itself is SQLite's own, only its method table is swapped).
class SyncCounter {
  public:
    // Registers a copy of the default file system as the new default, so databases opened from now
    // on pass through open(). It must therefore be built before the manager whose syncs are to be
    // counted.
    SyncCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the platform's private data, file size and remaining
        // methods; just the name and xOpen differ afterwards.
        vfs_ = *real_;
        vfs_.zName = "sync-counter";
        vfs_.xOpen = open;
        // Set before registering, because SQLite may call open() as soon as the copy is the
        // default.
        instance_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Puts the former default back before taking the copy out. Files opened meanwhile still point
    // at method tables owned by methods_, so their connections have to be closed first; in the
    // test, the managers are declared after the counter and so are destroyed before it.
    ~SyncCounter() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
        instance_ = nullptr;
    }
    int syncs() const { return syncs_; }

  private:
    // Lets the real file system open the file, then points the file at a method table whose xSync
    // is counted. The real one is passed as the first argument, so it works on its own struct and
    // not on the copy.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
        SyncCounter& me = *instance_;
        int rc = me.real_->xOpen(me.real_, name, file, flags, out);
        // A file without a method table was not opened and has nothing to wrap; the result goes
        // back to SQLite unchanged.
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        const sqlite3_io_methods* original = file->pMethods;
        // Files opened with the same original table share one copy, so the list grows with the
        // number of distinct tables and not with the number of files.
        for (auto& [copy, of] : me.methods_)
            if (of == original) {
                file->pMethods = copy.get();
                return rc;
            }
        // The full table is copied, so the locking and shared-memory methods that WAL mode relies
        // on stay as they were.
        auto copy = std::make_unique<sqlite3_io_methods>(*original);
        copy->xSync = sync;
        file->pMethods = copy.get();
        // Moving the unique_ptr into the vector, or growing the vector later, leaves the table
        // itself in place, so the pointer already stored in the file stays valid.
        me.methods_.emplace_back(std::move(copy), original);
        return rc;
    }
    // Counts the request, then passes it to the original xSync, found by the table the file now
    // carries. The count rises before the real call, so a failed sync is counted too.
    static int sync(sqlite3_file* file, int flags) {
        SyncCounter& me = *instance_;
        ++me.syncs_;
        for (auto& [copy, of] : me.methods_)
            if (copy.get() == file->pMethods) return of->xSync(file, flags);
        // Reached only for a file whose table is not among the copies; it reports a failed sync
        // instead of pretending the data is on disk.
        return SQLITE_IOERR_FSYNC;
    }

    // SQLite hands xSync a file and flags with no room for an object pointer, so the static
    // callbacks find the counter here. That allows one live counter at a time.
    static inline SyncCounter* instance_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    // Each pair is the copy given to files, then the original it was made from; open() searches by
    // the second and sync() by the first.
    std::vector<std::pair<std::unique_ptr<sqlite3_io_methods>, const sqlite3_io_methods*>> methods_;
    int syncs_ = 0;
};

}  // namespace

// A new save holds nothing of hers: it is made without waiting for the disk. Her first change
// reaches the disk as every change does (the log synced when it is copied into the file).
TEST_F(DataTest, ANewSaveIsMadeWithoutSyncsAndHerFirstChangeIsSyncedAsEver) {
    SyncCounter counter;
    auto dm = manager(false);
    ASSERT_TRUE(dm->getDatabase()->isOpen());
    // Checked before the first change, so the zero covers opening the file, switching the journal
    // and creating the tables.
    EXPECT_EQ(counter.syncs(), 0);
    EXPECT_EQ(count("sqlite_master WHERE type='table'"), 11);
    EXPECT_EQ(dm->getDatabase()->query("PRAGMA synchronous")[0][0], "1");  // NORMAL from here on
    dm->createPlayer("Ann", 0, 0);
    // In WAL mode at NORMAL a commit is appended to the log without a sync, so the count is read
    // only after a checkpoint.
    EXPECT_TRUE(dm->checkpoint());
    EXPECT_GT(counter.syncs(), 0);

    // The count is cumulative; the rollback save is judged by what it adds to this figure.
    const int before = counter.syncs();
    DataManager rollback(dir + "/rollback.db", GameDatabase::JournalMode::Rollback);
    EXPECT_EQ(counter.syncs(), before);
    EXPECT_EQ(rollback.getDatabase()->query("PRAGMA synchronous")[0][0], "2");  // FULL
    rollback.createPlayer("Bea", 0, 0);
    // No checkpoint is needed here: with a rollback journal at FULL, the commit itself syncs.
    EXPECT_GT(counter.syncs(), before);
}

// What a crash can leave of a save made without syncs: the game killed at once (its tables still
// only in the process's writes to the file system), or a power cut keeping only part of the file.
// Each reopens as a working save, moved aside only when unreadable, and takes her first change.
TEST_F(DataTest, ANewSaveCutShortByAKillOrAPowerCutReopensWhole) {
    // The cut lengths stop at different depths of the file: nothing at all, 50 of the 100 header
    // bytes, and one whole 4096-byte page with the pages after it gone.
    struct Case {
        const char* what;
        long keptBytes;  // -1: the process killed right after making it, nothing cut
    } cases[] = {{"killed", -1}, {"empty file", 0}, {"half a header", 50}, {"first page only", 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files go, because a log left by the previous round would be read together with
        // the new save. Removing a file that is not there just returns false.
        std::filesystem::remove(dbPath());
        std::filesystem::remove(dbPath() + "-wal");
        std::filesystem::remove(dbPath() + "-shm");
        // The save is made in a child so that SIGKILL ends that process and not the test. This
        // test has no manager open at the fork, which matters because an SQLite connection must
        // not be carried into a child.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DataManager made(dbPath());
            // SIGKILL cannot be caught, so no destructor runs and the database is never closed.
            if (c.keptBytes < 0) raise(SIGKILL);
            // Closed by hand because _exit runs no destructors; the file is then settled before
            // the parent cuts it.
            made.getDatabase()->close();
            // Exit code 3 tells the parent that the child wrongly found an old save to move aside;
            // the parent accepts only 0 for the cut cases.
            _exit(made.getMovedAsideSavePath().empty() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.keptBytes >= 0) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            std::filesystem::resize_file(dbPath(), static_cast<uintmax_t>(c.keptBytes));
        }
        // Capturing starts before the reopening, so a failed statement during the repair of the
        // tables would show up as well as one from createPlayer.
        engine::LogCapture log;
        auto dm = manager(false);
        ASSERT_TRUE(dm->getDatabase()->isOpen());
        EXPECT_EQ(count("sqlite_master WHERE type='table'"), 11);
        EXPECT_GT(dm->createPlayer("Ann", 0, 0), 0);
        EXPECT_FALSE(log.contains("Database query error"));
        // Closes the repaired save first, so that the last manager has to find Ann in the files.
        dm.reset();
        DataManager again(dbPath());
        EXPECT_TRUE(again.loadPlayer());
    }
}

TEST_F(DataTest, FirstRunCreatesTheTenTablesInOrderAndASecondRunCreatesNothing) {
    engine::LogCapture log;
    DataManager first(dbPath());
    ASSERT_TRUE(first.getDatabase()->isOpen());
    const auto& statements = DataManager::schemaStatements();
    ASSERT_EQ(statements.size(), 10u);
    const char* names[] = {"cities",       "shops", "shopItems", "players",    "playerItems",
                           "wearingItems", "jobs",  "vouchers",  "challenges", "allowances"};
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(names[i]);
        // Compares the stored text of each table with its statement, so a changed column, type or
        // default is caught and not just a missing table.
        EXPECT_EQ(scalar(std::string("SELECT sql FROM sqlite_master WHERE name='") + names[i] + "'"),
                  withoutIfNotExists(statements[i]));
        // Created in this order: rowid in sqlite_master follows creation.
        EXPECT_EQ(scalar(std::string("SELECT name FROM sqlite_master WHERE type='table' AND name != "
                                     "'sqlite_sequence' ORDER BY rowid LIMIT 1 OFFSET ") +
                         std::to_string(i)),
                  names[i]);
    }
    EXPECT_FALSE(log.contains("Database query error"));

    // Opened while the first manager is still alive on the same file; the count below shows that
    // running the schema again added no table.
    DataManager second(dbPath());
    EXPECT_TRUE(second.createEditableCopyOfDatabaseIfNeeded());  // the file is there
    EXPECT_EQ(count("sqlite_master WHERE type='table'"), 11);    // ten and sqlite_sequence
}

TEST_F(DataTest, SaveRunsInWalModeWithNormalSyncAndNoAutomaticCheckpoint) {
    auto dm = manager(false);
    GameDatabase* db = dm->getDatabase();
    EXPECT_EQ(db->query("PRAGMA journal_mode")[0][0], "wal");
    EXPECT_EQ(db->query("PRAGMA synchronous")[0][0], "1");  // NORMAL
    dm->createPlayer("Ann", 0, 0);
    // With automatic checkpoints the log would be copied back (and restarted) every 1000 pages.
    for (int i = 0; i < 1200; ++i) dm->giveUserMoney(1);
    // Each commit appends a frame (a page and a 24-byte header); an automatic checkpoint would
    // have restarted the log from its beginning after 1000 of them.
    EXPECT_GE(std::filesystem::file_size(dbPath() + "-wal"), 1200u * (4096u + 24u));
    // Copies the log into the database only after its size was measured, since a checkpoint lets
    // the log start over.
    EXPECT_TRUE(dm->checkpoint());
    // A new player has 1000, so 1200 gifts of 1 make 2200.
    EXPECT_EQ(scalar("SELECT money FROM players"), "2200");
}

TEST_F(DataTest, RollbackJournalModeIsAvailableForComparison) {
    DataManager dm(dbPath(), GameDatabase::JournalMode::Rollback);
    // SQLite's name for the mode in which the journal file is deleted at the end of each
    // transaction.
    EXPECT_EQ(dm.getDatabase()->query("PRAGMA journal_mode")[0][0], "delete");
    EXPECT_EQ(dm.getDatabase()->query("PRAGMA synchronous")[0][0], "2");  // FULL
    dm.createPlayer("Ann", 0, 0);
    dm.giveUserMoney(5);
    EXPECT_EQ(scalar("SELECT money FROM players"), "1005");
}

TEST_F(DataTest, QueryAnswersTextRowsNullAsEmptyAndLogsErrors) {
    GameDatabase db;
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.getName(), "");
    EXPECT_FALSE(db.open(nullptr));
    EXPECT_FALSE(db.open(""));
    ASSERT_TRUE(db.open(dbPath().c_str()));
    EXPECT_TRUE(db.open(dbPath().c_str()));  // already open on it
    db.query("CREATE TABLE t (a INTEGER, b TEXT)");
    // Values go in through placeholders, a number and a text in one list; both come back as text
    // below.
    db.query("INSERT INTO t VALUES (?, ?)", {7, "seven"});
    EXPECT_EQ(db.getLastRowID(), 1);
    // Leaves b out, so it is NULL; the second row then reads as "8" and an empty string. A caller
    // cannot tell NULL from empty text in a row.
    db.query("INSERT INTO t (a) VALUES (8)");
    EXPECT_EQ(db.getLastRowID(), 2);
    auto rows = db.query("SELECT a, b FROM t ORDER BY a");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (GameDatabase::Row{"7", "seven"}));
    EXPECT_EQ(rows[1], (GameDatabase::Row{"8", ""}));

    engine::LogCapture log;
    // A failed query and one that matches nothing both return no rows, so the log line is what
    // tells them apart.
    EXPECT_TRUE(db.query("SELECT nope FROM t").empty());
    EXPECT_TRUE(log.contains("#DBG_DB_CC: Database query error : 'no such column: nope'"));
    // Drops the error just captured; otherwise the check that a good query logs nothing would
    // fail.
    log.clear();
    db.query("SELECT a FROM t");
    EXPECT_TRUE(log.lines().empty());
    db.close();
    EXPECT_FALSE(db.isOpen());
    // Querying after close() is allowed and gives no rows.
    EXPECT_TRUE(db.query("SELECT a FROM t").empty());
}

// Relative names are placed under the writable directory and absolute ones are left alone.
// Creating a file does not create its parent directories: a missing one gives false and a log
// line.
TEST_F(DataTest, StaticFileHelpersUseTheWritableDirectory) {
    EXPECT_EQ(GameDatabase::getWritablePathForFile("x.db"), dir + "/x.db");
    EXPECT_EQ(GameDatabase::getWritablePathForFile("/abs/x.db"), "/abs/x.db");
    EXPECT_FALSE(GameDatabase::doesFileExists("x.db"));
    EXPECT_TRUE(GameDatabase::createWriteableFile("x.db"));
    EXPECT_TRUE(GameDatabase::doesFileExists("x.db"));
    engine::LogCapture log;
    EXPECT_FALSE(GameDatabase::createWriteableFile("no/such/dir/x.db"));
    EXPECT_TRUE(log.contains("#DBG_DB_CC: create file failure"));
}

TEST_F(DataTest, UnreadableSaveIsMovedAsideAndAFreshSaveIsMade) {
    const std::string garbage = "This is not a database, it is a shopping list: shoes, hats, bags.\n";
    std::string junk;
    while (junk.size() < 4096) junk += garbage;
    // At least 4096 bytes of plain text, without the header SQLite looks for, so the file is
    // refused as a database.
    writeFile(dbPath(), junk);
    // The log must travel with its database: left behind, it would lie beside the fresh save under
    // the name SQLite uses for that save's own log.
    writeFile(dbPath() + "-wal", "stale log");
    engine::LogCapture log;
    auto dm = manager(false);
    // The suffix is a time down to the second, written out here, so the test depends on a clock
    // that stands still.
    const std::string moved = dbPath() + ".unreadable-20260101-000000";
    EXPECT_EQ(dm->getMovedAsideSavePath(), moved);
    EXPECT_EQ(readFile(moved), junk);  // kept byte for byte
    EXPECT_EQ(readFile(moved + "-wal"), "stale log");
    EXPECT_TRUE(log.contains("is not a readable database; moved it to '" + moved + "'"));
    ASSERT_TRUE(dm->getDatabase()->isOpen());
    dm->createPlayer("Ann", 2, 0);
    dm.reset();
    DataManager again(dbPath());
    EXPECT_TRUE(again.loadPlayer());
    EXPECT_EQ(again.getThePlayer()->name, "Ann");

    // A second bad save the same second gets its own name: nothing is ever overwritten.
    again.getDatabase()->close();
    writeFile(dbPath(), junk);
    DataManager third(dbPath());
    EXPECT_EQ(third.getMovedAsideSavePath(), moved + "-2");
    EXPECT_EQ(readFile(moved), junk);
}

// To SQLite a file of zero bytes is a valid empty database, so it is filled in place and not moved
// aside.
TEST_F(DataTest, SaveWithoutTablesGetsThem) {
    writeFile(dbPath(), "");  // a first run cut short after creating the file
    auto dm = manager(false);
    EXPECT_TRUE(dm->getMovedAsideSavePath().empty());
    EXPECT_GT(dm->createPlayer("Ann", 0, 0), 0);
    EXPECT_EQ(count("players"), 1);
}

TEST_F(DataTest, TextWhereANumberBelongsKeepsTheDefaultAndIsLogged) {
    {
        auto dm = manager(false);
        dm->createPlayer("Ann", 3, 0);
        // SQLite stores text that does not look like a number even in a numeric column, so these
        // updates succeed and the trouble shows only when the row is loaded.
        dm->getDatabase()->query("UPDATE players SET money='lots', lastSpinTime='yesterday'");
    }
    engine::LogCapture log;
    DataManager dm(dbPath());
    ASSERT_TRUE(dm.loadPlayer());
    const Player* p = dm.getThePlayer();
    EXPECT_EQ(p->name, "Ann");
    EXPECT_EQ(p->bodyType, 3);
    EXPECT_EQ(p->lastVisitedCity, 2);
    // The row held 1000 before the update; the unreadable text leaves the field at its default and
    // does not stop the other columns from loading.
    EXPECT_EQ(p->money, 0);
    EXPECT_EQ(p->lastSpinTime, 0);
    EXPECT_TRUE(
        log.contains("#DB_DB: players row pk 1: column 'money' holds 'lots', not a number; keeping 0"));
    EXPECT_TRUE(log.contains("column 'lastSpinTime' holds 'yesterday'"));
}

TEST_F(DataTest, ColumnTextParsing) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"0", true, 0},           {"-12", true, -12}, {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0}, {"12.9", true, 12}, {"-3.5", true, -3},
        {"", false, 0},           {"abc", false, 0},  {"12abc", false, 0},
        {"1e3", true, 1000},      {"nan", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        EXPECT_EQ(record_columns::parseInt32(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// Two player rows (a tampered or half-cleared save): the first is kept, the other left in the
// save untouched, and the log says so.
TEST_F(DataTest, FirstOfTwoPlayerRowsIsKeptAndLogged) {
    auto dm = manager(false);
    dm->createPlayer("First", 0, 0);
    // A second call on the same manager adds a row and does not replace the first, which gives the
    // save its two players.
    dm->createPlayer("Second", 4, 0);
    engine::LogCapture log;
    DataManager again(dbPath());
    ASSERT_TRUE(again.loadPlayer());
    EXPECT_EQ(again.getThePlayer()->name, "First");
    EXPECT_EQ(again.getThePlayer()->pk, 1);
    EXPECT_TRUE(log.contains("#DATA_MAN_DB: the save holds 2 players; loaded the first (pk 1)"));
    EXPECT_EQ(count("players"), 2);
}

TEST_F(DataTest, NoPlayerRowsLoadsNothing) {
    auto dm = manager(false);
    EXPECT_FALSE(dm->loadPlayer());
    EXPECT_EQ(dm->getThePlayer(), nullptr);
}

TEST_F(DataTest, NewRowKeyIsTheLastInsertedRowId) {
    auto dm = managerInShop(0, 2);
    ASSERT_EQ(dm->userBoughtItem(0, 0, 0, -1), 0);
    ASSERT_EQ(dm->userBoughtItem(1, 0, 0, -1), 0);
    const auto& owned = dm->getBoughtItems();
    // Keys start at 1 in a new table, so two purchases get 1 and 2, and the key held in memory
    // must find the same row in the table.
    EXPECT_EQ(owned[0]->pk, 1);
    EXPECT_EQ(owned[1]->pk, 2);
    EXPECT_EQ(scalar("SELECT name FROM playerItems WHERE pk=2"), "Chic_Top2");
}

TEST_F(DataTest, NamesThatLookLikeSqlRoundTripUnchanged) {
    // Pasted into a statement, the apostrophe would end the text early and the rest could run as
    // SQL. Bound as a value it is only data, which the last check confirms by finding the players
    // table still there.
    const std::string name = "O'Brien \"x\"; DROP TABLE players;--";
    auto dm = managerInShop(0, 1, name);
    Shop* carnival = dm->getCurrentShop();
    ASSERT_EQ(carnival->name, "Let's Carnival");
    dm->addVoucherForShop(carnival);
    Job offer;
    offer.shopName = carnival->name;
    offer.wage = 5;
    offer.startTime = clock->nowSeconds();
    offer.endTime = offer.startTime + 60;
    ASSERT_EQ(dm->userStartedJob(&offer), 0);
    ASSERT_EQ(dm->userBoughtItem(0, 1, 10, -1), 0);
    // Closes the save, so the names compared below come from the file and not from memory.
    dm.reset();

    DataManager again(dbPath());
    ASSERT_TRUE(again.loadPlayer());
    EXPECT_EQ(again.getThePlayer()->name, name);
    ASSERT_EQ(again.getVouchers().size(), 1u);
    EXPECT_EQ(again.getVouchers()[0]->shopName, "Let's Carnival");
    ASSERT_EQ(again.getStartedJobs().size(), 1u);
    EXPECT_EQ(again.getStartedJobs()[0]->shopName, "Let's Carnival");
    EXPECT_EQ(count("players"), 1);
}

// Worn and owned items are separate rows in separate tables; taking an item off deletes only the
// worn one.
TEST_F(DataTest, DeletingAWornItemLeavesTheOwnedItem) {
    auto dm = managerInShop(0, 2);
    ASSERT_EQ(dm->userBoughtItem(0, 1, 10, -1), 0);
    ASSERT_TRUE(dm->addItemToOutfit(0));
    EXPECT_EQ(count("wearingItems"), 1);
    ASSERT_TRUE(dm->removeItemFromOutfit(0));
    EXPECT_EQ(count("wearingItems"), 0);
    EXPECT_EQ(count("playerItems"), 1);
    EXPECT_EQ(dm->getBoughtItems().size(), 1u);
}

// Fills each kind of record through the game's own calls, then compares the live player with one
// loaded from the same file, field by field. The first manager stays open as the reference.
TEST_F(DataTest, RestartLoadsEveryRowBackEqual) {
    auto dm = managerInShop(0, 2, "Zoë");
    ASSERT_EQ(dm->userBoughtItem(0, 2, 100, -1), 0);        // Chic_Top, style 2
    ASSERT_EQ(dm->userBoughtItem(2, 0, 300, 0x112233), 0);  // Chic_Dress, a colour
    // Moves the clock so that the third purchase has a different time from the first two, and a
    // boughtTime shared between rows would be noticed.
    clock->advance(5);
    ASSERT_EQ(dm->userBoughtItem(1, 3, 0, -1), 0);  // Chic_Top2 with a voucher
    ASSERT_TRUE(dm->addItemToOutfit(1));
    ASSERT_TRUE(dm->addItemToOutfit(2));
    dm->addVoucherForShop(dm->getCurrentShop());
    dm->userChoseCity(1);
    Shop* cafe = dm->userChoseShop(0);
    Job offer;
    offer.shopName = cafe->name;
    offer.wage = cafe->salary;
    offer.startTime = clock->nowSeconds();
    offer.endTime = offer.startTime + cafe->shifttime;
    ASSERT_EQ(dm->userStartedJob(&offer), 0);
    dm->resetChallenges();
    // Only one challenge is marked viewed and another finished, so flags read from the wrong row
    // or column would not match.
    dm->userViewedChallenge(dm->getStartedChallenges()[1].get());
    dm->userFinishedChallenge(dm->getStartedChallenges()[2].get());
    dm->userSeenCityPopup(6);
    dm->userSpanWheel();

    DataManager again(dbPath());
    ASSERT_TRUE(again.loadPlayer());
    const Player& a = *dm->getThePlayer();
    const Player& b = *again.getThePlayer();
    EXPECT_EQ(b.pk, a.pk);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.money, a.money);
    EXPECT_EQ(b.bodyType, a.bodyType);
    EXPECT_EQ(b.lastVisitedCity, a.lastVisitedCity);
    EXPECT_EQ(b.lastSpinTime, a.lastSpinTime);
    EXPECT_EQ(b.lastChallengeUpdateTime, a.lastChallengeUpdateTime);
    EXPECT_EQ(b.lastJobTime, a.lastJobTime);
    EXPECT_EQ(b.seenParisPopup, 10);
    EXPECT_EQ(b.seenHawaiiPopup, a.seenHawaiiPopup);
    EXPECT_FALSE(b.newCreate);

    // ASSERT_EQ on the sizes leaves only the lambda when it fails, but that is enough to keep the
    // loop from indexing past the shorter list.
    auto sameItems = [](const auto& x, const auto& y, const Player* owner) {
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(x[i]->name);
            EXPECT_EQ(y[i]->pk, x[i]->pk);
            EXPECT_EQ(y[i]->name, x[i]->name);
            EXPECT_EQ(y[i]->buyCost, x[i]->buyCost);
            EXPECT_EQ(y[i]->type, x[i]->type);
            EXPECT_EQ(y[i]->boughtStyle, x[i]->boughtStyle);
            EXPECT_EQ(y[i]->boughtTime, x[i]->boughtTime);
            EXPECT_EQ(y[i]->colour, x[i]->colour);
            // The back pointer must be to the player that loaded the item, not to the one that
            // bought it; a pointer cannot come from the save and has to be set on loading.
            EXPECT_EQ(y[i]->player, owner);
        }
    };
    sameItems(a.boughtItems, b.boughtItems, &b);
    sameItems(a.wearingItems, b.wearingItems, &b);

    ASSERT_EQ(b.startedJobs.size(), 1u);
    EXPECT_EQ(b.startedJobs[0]->pk, a.startedJobs[0]->pk);
    EXPECT_EQ(b.startedJobs[0]->shopName, "Cafe Job");
    EXPECT_EQ(b.startedJobs[0]->wage, 50);
    EXPECT_EQ(b.startedJobs[0]->startTime, a.startedJobs[0]->startTime);
    EXPECT_EQ(b.startedJobs[0]->endTime, a.startedJobs[0]->endTime);
    EXPECT_EQ(b.startedJobs[0]->playerKey, a.pk);

    ASSERT_EQ(b.vouchers.size(), 1u);
    EXPECT_EQ(b.vouchers[0]->shopName, "Chic Boutique");
    EXPECT_EQ(b.vouchers[0]->playerKey, a.pk);

    ASSERT_EQ(b.startedChallenges.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Challenge& x = *a.startedChallenges[i];
        const Challenge& y = *b.startedChallenges[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(y.pk, x.pk);
        EXPECT_EQ(y.challengeType, x.challengeType);
        EXPECT_EQ(y.itemName, x.itemName);
        EXPECT_EQ(y.itemStyle, x.itemStyle);
        EXPECT_EQ(y.itemType, x.itemType);
        EXPECT_EQ(y.reward, x.reward);
        EXPECT_EQ(y.originCityName, x.originCityName);
        EXPECT_EQ(y.startViewed, x.startViewed);
        EXPECT_EQ(y.complete, x.complete);
        EXPECT_EQ(y.completeViewed, x.completeViewed);
        EXPECT_EQ(y.cashDropTarget, x.cashDropTarget);
        EXPECT_EQ(y.cashDropCurrent, x.cashDropCurrent);
        EXPECT_EQ(y.cityNameToVisit, x.cityNameToVisit);
        EXPECT_EQ(y.shopNameToVisit, x.shopNameToVisit);
        EXPECT_EQ(y.jobNameToComplete, x.jobNameToComplete);
        EXPECT_EQ(y.outfitCostToPhotograph, x.outfitCostToPhotograph);
        EXPECT_EQ(y.player, &b);
    }
    // Fixed expectations beside the comparisons above: two players who both lacked the flag would
    // also compare equal.
    EXPECT_TRUE(b.startedChallenges[1]->startViewed);
    EXPECT_TRUE(b.startedChallenges[2]->complete);
}

// With no open database, inserting gives key 0 and reading gives false with a log line. Items and
// challenges use different log prefixes, so each is checked in its own words.
TEST_F(DataTest, RecordsSkipTheirStatementsOnAClosedDatabase) {
    GameDatabase closed;
    Player p;
    p.name = "Ann";
    EXPECT_EQ(p.insertIntoDatabase(&closed), 0);
    p.dehydrate();
    engine::LogCapture log;
    Item item;
    EXPECT_FALSE(item.initWithPrimaryKeyPlayerItems(1, &closed));
    EXPECT_TRUE(log.contains("#DB_DB: No rows from init statement"));
    Challenge c;
    EXPECT_FALSE(c.initWithPrimaryKey(1, &closed));
    EXPECT_TRUE(log.contains("#DBG_DB: No rows from init statement"));
}

TEST_F(DataTest, SaveDamagedInsideIsMovedAsideToo) {
    {
        auto dm = manager(false);
        dm->createPlayer("Ann", 0, 0);
        // Brings the tables and Ann's row into the main file, which is the one about to be
        // damaged.
        ASSERT_TRUE(dm->checkpoint());
    }
    std::string bytes = readFile(dbPath());
    // Guarantees that the loop below stays inside the string.
    ASSERT_GT(bytes.size(), 4096u);
    // The first 100 bytes stay intact, so the file still passes for SQLite by its header; the
    // damage shows only when the schema is read.
    for (size_t i = 100; i < 4096; ++i) bytes[i] = '\xff';  // the schema page, past the file header
    writeFile(dbPath(), bytes);
    // A log can hold good copies of damaged pages, and SQLite would prefer them; without it the
    // damage is really seen.
    std::filesystem::remove(dbPath() + "-wal");
    std::filesystem::remove(dbPath() + "-shm");
    auto dm = manager(false);
    EXPECT_FALSE(dm->getMovedAsideSavePath().empty());
    EXPECT_EQ(readFile(dm->getMovedAsideSavePath()), bytes);
    EXPECT_FALSE(dm->loadPlayer());
    EXPECT_GT(dm->createPlayer("Bea", 0, 0), 0);
}

// On loading, a number too large for the field is clamped to INT32_MAX or INT32_MIN, unlike
// parseInt32, which just refuses it. For example, 99999999999 loads as 2147483647, and the log
// names both values.
TEST_F(DataTest, NumbersBeyondThirtyTwoBitsKeepTheNearestEndAndAreLogged) {
    struct Case {
        const char* stored;
        int32_t money;
        const char* read;  // the text SQLite answers for the stored value
    };
    const Case cases[] = {
        {"99999999999", INT32_MAX, "99999999999"},
        {"1e300", INT32_MAX, "1.0e+300"},
        {"-1e300", INT32_MIN, "-1.0e+300"},
        {"-99999999999", INT32_MIN, "-99999999999"},
        {"inf", INT32_MAX, "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove(dbPath());
        {
            auto dm = manager(false);
            dm->createPlayer("Ann", 3, 0);
            dm->getDatabase()->query((std::string("UPDATE players SET money='") + c.stored + "'").c_str());
        }
        engine::LogCapture log;
        DataManager dm(dbPath());
        ASSERT_TRUE(dm.loadPlayer());
        EXPECT_EQ(dm.getThePlayer()->money, c.money);
        EXPECT_TRUE(log.contains(std::string("#DB_DB: players row pk 1: column 'money' holds '") + c.read +
                                 "', beyond the 32-bit range; using " + std::to_string(c.money)));
        // Out of range and not a number are separate outcomes with separate messages; "inf"
        // belongs to the first.
        EXPECT_FALSE(log.contains("not a number"));
    }
}

// Names that hold a path are read as empty, while the row keeps its place and its other columns.
// The statements use playerKey 1 because Ann is the first player in a new save.
TEST_F(DataTest, SavedNamesThatAreNotPlainNamesNameNoPicture) {
    {
        auto dm = manager(false);
        dm->createPlayer("Ann", 1, 0);
        auto* db = dm->getDatabase();
        for (const char* name :
             {"/some/where/evil", "../../etc/passwd", "sub/Paris_belle_Item01", "Paris_belle_Item01"})
            db->query(
                "INSERT INTO playerItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, "
                "colour) VALUES (1, ?, 80, 5, 0, 0, 0, 0)",
                {std::string(name)});
        db->query(
            "INSERT INTO wearingItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, isWorn, "
            "colour) VALUES (1, 'C:\\evil', 80, 5, 0, 0, 0, 0)");
        db->query("INSERT INTO challenges (playerKey, challengeType, itemName) VALUES (1, 0, '/tmp/x')");
    }
    engine::LogCapture log;
    DataManager dm(dbPath());
    ASSERT_TRUE(dm.loadPlayer());
    const Player* p = dm.getThePlayer();
    // All four rows load, so a rejected name does not shift the items after it.
    ASSERT_EQ(p->boughtItems.size(), 4u);
    EXPECT_EQ(p->boughtItems[0]->name, "");
    EXPECT_EQ(p->boughtItems[1]->name, "");
    EXPECT_EQ(p->boughtItems[2]->name, "");
    EXPECT_EQ(p->boughtItems[3]->name, "Paris_belle_Item01");
    EXPECT_EQ(p->boughtItems[0]->buyCost, 80);  // the rest of the row still reads
    ASSERT_EQ(p->wearingItems.size(), 1u);
    EXPECT_EQ(p->wearingItems[0]->name, "");
    ASSERT_EQ(p->startedChallenges.size(), 1u);
    EXPECT_EQ(p->startedChallenges[0]->itemName, "");
    EXPECT_TRUE(
        log.contains("#DB_DB: playerItems row pk 1: column 'name' holds '/some/where/evil', not a plain "
                     "name; read as empty"));
    EXPECT_TRUE(
        log.contains("playerItems row pk 3: column 'name' holds 'sub/Paris_belle_Item01', not a plain name"));
    EXPECT_TRUE(log.contains("wearingItems row pk 1: column 'name' holds 'C:\\evil', not a plain name"));
    EXPECT_TRUE(log.contains("challenges row pk 1: column 'itemName' holds '/tmp/x', not a plain name"));
    // Nothing is removed from the save.
    EXPECT_EQ(scalar("SELECT name FROM playerItems WHERE pk=1"), "/some/where/evil");
    // The check works on what is read into memory; the stored text and the number of rows stay as
    // they were.
    EXPECT_EQ(count("playerItems"), 4);
}

// A large wardrobe comes back whole and in the order it was bought, with rows of another
// player key (a tampered or merged save) interleaved and left out.
TEST_F(DataTest, ALargeSaveLoadsWholeAndInOrder) {
    constexpr int kOwned = 3000;
    int32_t pk = 0;
    {
        auto dm = manager(false);
        pk = dm->createPlayer("Ann", 1, 16);
        GameDatabase* db = dm->getDatabase();
        // Puts the 6030 inserts (3000 for each of two owners, 30 worn) into one commit. Declared
        // after the manager, it is destroyed before the database it points to.
        GameDatabase::Transaction all(db);
        for (int i = 0; i < kOwned; ++i) {
            // The owners alternate, so the rows to load are never next to each other and a filter
            // on playerKey is needed to get them right.
            for (int32_t owner : {pk, pk + 7}) {
                db->query(
                    "INSERT INTO playerItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, "
                    "isWorn, "
                    "colour) VALUES (?, ?, ?, ?, ?, ?, 0, ?)",
                    {owner, "Item_" + std::to_string(i), i, i % 17, i % 4, 1000 + i, i * 3});
            }
            // Gives 30 worn rows, for i from 0 to 2900.
            if (i % 100 == 0)
                db->query(
                    "INSERT INTO wearingItems (playerKey, name, buyCost, type, boughtStyle, boughtTime, "
                    "isWorn, colour) VALUES (?, ?, ?, ?, ?, ?, 0, -1)",
                    {pk, "Item_" + std::to_string(i), i, i % 17, i % 4, 1000 + i});
        }
        ASSERT_TRUE(all.commit());
    }
    DataManager again(dbPath());
    ASSERT_TRUE(again.loadPlayer());
    const auto& owned = again.getBoughtItems();
    ASSERT_EQ(owned.size(), static_cast<size_t>(kOwned));
    // Expected values are worked out again from i. For i = 2999 that is type 7, style 3, time 3999
    // and colour 8997; the differing formulas would expose swapped columns.
    for (int i = 0; i < kOwned; ++i) {
        const Item& item = *owned[static_cast<size_t>(i)];
        ASSERT_EQ(item.name, "Item_" + std::to_string(i)) << "in the order bought";
        EXPECT_EQ(item.buyCost, i);
        EXPECT_EQ(item.type, i % 17);
        EXPECT_EQ(item.boughtStyle, i % 4);
        EXPECT_EQ(item.boughtTime, 1000 + i);
        EXPECT_EQ(item.colour, i * 3);
        EXPECT_EQ(item.player, again.getThePlayer());
        EXPECT_EQ(item.database, again.getDatabase());
        if (i > 0) {
            // Only a rising key is asked for, not the next number, because the other owner's rows
            // take the keys in between.
            EXPECT_GT(item.pk, owned[static_cast<size_t>(i - 1)]->pk);
        }
    }
    const auto& worn = again.getWearingItems();
    ASSERT_EQ(worn.size(), static_cast<size_t>(kOwned / 100));
    EXPECT_EQ(worn.front()->name, "Item_0");
    EXPECT_EQ(worn.back()->name, "Item_2900");
    EXPECT_EQ(worn.back()->colour, -1);
}
