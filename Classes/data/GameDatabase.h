#pragma once
// The save database: one SQLite file in the writable directory. Every result comes back as rows
// of text (an SQL NULL reads as ""). Values are always bound as statement parameters, so no name
// can change a statement. Prepared statements are kept per SQL text for the life of the
// connection: the game runs the same few statements over and over.
#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

class GameDatabase {
  public:
    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    // A value bound to a "?" of a statement.
    struct Param {
        Param(int v) : value(int64_t{v}) {}
        Param(int64_t v) : value(v) {}
        Param(bool v) : value(int64_t{v ? 1 : 0}) {}
        Param(const char* v) : value(std::string(v ? v : "")) {}
        Param(std::string v) : value(std::move(v)) {}
        std::variant<int64_t, std::string> value;
    };

    // WAL with synchronous=NORMAL commits in tens of microseconds and still survives the game
    // being killed; the rollback journal (SQLite's default) needs an fsync per commit.
    enum class JournalMode { Wal, Rollback };

    GameDatabase();
    explicit GameDatabase(const char* name, JournalMode mode = JournalMode::Wal);
    ~GameDatabase();
    GameDatabase(const GameDatabase&) = delete;
    GameDatabase& operator=(const GameDatabase&) = delete;

    // False for no name; true at once when already open on `name`. Opens (creating if needed)
    // the file at the writable path of `name`.
    bool open(const char* name);
    // Opens an existing file without writing to it. Statements that would change it are skipped
    // (they answer no rows and no error): the game plays on and nothing is saved.
    bool openReadOnly(const char* name);
    // Makes a new save at `name` (a file that is not there yet, or an empty one) holding the
    // tables of `schema`, in one transaction and without waiting for the disk: a new save lost to
    // a power cut holds nothing of the player and is simply made again (a half-written one is
    // refused by isUnreadableDatabase and moved aside). The connection stays open with the usual
    // settings, so the player's first change is as durable as any later one. False when the file
    // could not be made or a statement failed (the connection is then closed).
    bool create(const char* name, const std::vector<const char*>& schema);
    bool isReadOnly() const { return readOnly_; }
    Rows query(const char* sql);
    Rows query(const char* sql, std::initializer_list<Param> params);
    Rows query(const char* sql, const std::vector<Param>& params);
    int32_t getLastRowID() const { return lastRowId_; }
    bool isOpen() const { return open_; }
    void close();
    const std::string& getName() const { return name_; }

    // Journal mode used by the next open.
    void setJournalMode(JournalMode mode) { journalMode_ = mode; }
    JournalMode getJournalMode() const { return journalMode_; }

    // Automatic checkpoints are off (one costs 12-15 ms, too long for a frame); the game copies
    // the log back into the file at screen changes instead. Answers false when it failed.
    bool checkpoint();

    // Several statements that must land together (a purchase: the item row and the money).
    // Nested scopes join the outer one; the outermost commits when it ends. Once a statement
    // inside has failed, the rest of the transaction is skipped and the outermost scope rolls
    // everything back: a half-done change never reaches the file.
    class Transaction {
      public:
        explicit Transaction(GameDatabase* db);
        // Commits when commit() was not called (its answer is then lost: call commit()).
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // The outermost scope commits (or rolls back after a failure) and answers whether the
        // statements are in the file; an inner scope answers whether all went well so far.
        // A closed database answers true: there is nothing to save into.
        bool commit();
        bool outermost() const { return outermost_; }

      private:
        GameDatabase* db_;
        bool outermost_ = false;
        bool done_ = false;
        bool result_ = true;
    };
    bool inTransaction() const { return transactionDepth_ > 0; }
    // A statement of the open transaction failed (the transaction will roll back).
    bool transactionFailed() const { return transactionFailed_; }
    // The error of the first failed statement of the transaction, or of its commit.
    const std::string& transactionError() const { return transactionError_; }

    // The error of the last statement, "" when it succeeded.
    const std::string& lastError() const { return lastError_; }
    // The SQLite connection, for fault-injection tests and diagnostics; null when closed.
    sqlite3* nativeHandle() const { return db_; }

    static bool doesFileExists(const char* name);
    static bool createWriteableFile(const char* name);
    // An absolute name answers itself; a relative one lives in the engine's writable directory.
    static std::string getWritablePathForFile(const char* name);

    // A file that is there but is not an SQLite database SQLite can read, one too damaged to
    // read its schema, or one that fails `PRAGMA quick_check` (stopped after
    // kQuickCheckBudgetMs: a check cut short counts as passed). An absent or empty file is not
    // "unreadable". `why`, when given, gets what was found.
    static bool isUnreadableDatabase(const char* name, std::string* why = nullptr);
    static constexpr int kQuickCheckBudgetMs = 500;
    // The file (or, for one not there yet, its directory) cannot be written.
    static bool isReadOnlyFile(const char* name);
    // Renames the file (and any -wal/-shm beside it) to "<name>.unreadable-YYYYMMDD-HHMMSS"
    // (with "-2", "-3"... when taken). Answers the new path of the main file, "" on failure.
    static std::string moveAside(const char* name);

  private:
    sqlite3_stmt* prepared(const char* sql);
    // Runs a statement without rows or parameters (BEGIN, COMMIT, ROLLBACK); false with SQLite's
    // error in `error` when it failed.
    bool control(const char* sql, std::string* error);
    Rows run(const char* sql, const Param* params, size_t count);
    bool openWith(const char* name, int flags);
    bool connect(const char* name, const std::string& path, int flags, const char* failure);
    void applyConnectionSettings();
    bool setJournal(bool synced);
    const char* syncedSetting() const;
    // Runs a statement whose rows do not matter; false when it failed (logged like any other).
    bool succeeds(const char* sql);
    void finalizeAll();

    std::string name_;
    sqlite3* db_ = nullptr;
    bool open_ = false;
    int32_t lastRowId_ = 0;
    JournalMode journalMode_ = JournalMode::Wal;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
    std::string transactionError_;
    bool readOnly_ = false;
    std::string lastError_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};
