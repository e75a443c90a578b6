#include "data/GameDatabase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Automatic checkpoints are off; this only stops a log that is never checkpointed (a host that
// never changes screen) from growing without bound. 8192 pages is 32 MB at the default size.
constexpr int kRunawayWalPages = 8192;
constexpr size_t kMaxCachedStatements = 128;

int walHook(void*, sqlite3* db, const char* dbName, int pages) {
    if (pages >= kRunawayWalPages)
        sqlite3_wal_checkpoint_v2(db, dbName, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

GameDatabase::GameDatabase() = default;

GameDatabase::GameDatabase(const char* name, JournalMode mode) : journalMode_(mode) {
    open(name);
}

GameDatabase::~GameDatabase() {
    close();
}

std::string GameDatabase::getWritablePathForFile(const char* name) {
    if (!name) return "";
    if (name[0] == '/') return name;
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

bool GameDatabase::doesFileExists(const char* name) {
    if (!name || !*name) return false;
    FILE* f = std::fopen(getWritablePathForFile(name).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool GameDatabase::createWriteableFile(const char* name) {
    FILE* f = name && *name ? std::fopen(getWritablePathForFile(name).c_str(), "wb") : nullptr;
    if (!f) {
        engine::log("#DBG_DB_CC: create file failure");
        return false;
    }
    std::fclose(f);
    return true;
}

bool GameDatabase::isReadOnlyFile(const char* name) {
    std::string path = getWritablePathForFile(name);
    if (path.empty()) return false;
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    // The log and shared-memory files beside the save need the directory as well.
    if (::access(dir.c_str(), W_OK) != 0) return true;
    return fileExists(path) && ::access(path.c_str(), W_OK) != 0;
}

bool GameDatabase::isUnreadableDatabase(const char* name, std::string* why) {
    auto found = [&](std::string what) {
        if (why) *why = std::move(what);
        return true;
    };
    if (!doesFileExists(name)) return false;
    std::string path = getWritablePathForFile(name);
    // Look at the header ourselves first: SQLite would reset a log beside a file it cannot
    // read, and everything beside a bad save is kept as it was.
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char header[16] = {};
    size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
    }
    if (got == 0) return false;  // empty: SQLite takes it as a new database
    if (got < sizeof header || std::memcmp(header, kMagic, sizeof header) != 0)
        return found("not an SQLite database");
    // The header is right; a save damaged inside cannot have its schema read, or fails the check
    // of its pages (only sqlite_master is read at open, so damage further in would otherwise
    // show only at the first statement that reaches it).
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        sqlite3_close(db);
        return found(rc == SQLITE_NOTADB ? "not an SQLite database" : "its schema is damaged");
    }
    std::string problem;
    if (rc == SQLITE_OK) {
        const int64_t deadline = steadyMillis() + kQuickCheckBudgetMs;
        sqlite3_progress_handler(
            db, 1000, [](void* until) { return steadyMillis() > *static_cast<int64_t*>(until) ? 1 : 0; },
            const_cast<int64_t*>(&deadline));
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW) break;
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            std::string line = text ? reinterpret_cast<const char*>(text) : "";
            if (line != "ok" && problem.empty()) problem = line;
        }
        if (rc == SQLITE_INTERRUPT)
            engine::log(
                "#DBG_DB_CC: quick_check of '%s' took longer than %d ms; not finished, taken as passed",
                path.c_str(), kQuickCheckBudgetMs);
        else if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB)
            problem = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (!problem.empty()) return found("quick_check: " + problem);
    return false;
}

std::string GameDatabase::moveAside(const char* name) {
    std::string path = getWritablePathForFile(name);
    time_t now = engine::Clock::current().nowSeconds();
    struct tm utc;
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string target = path + ".unreadable-" + stamp;
    for (int n = 2; fileExists(target) || fileExists(target + "-wal") || fileExists(target + "-shm"); ++n)
        target = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0) return "";
    // A log left beside the damaged file must not be replayed into the fresh save.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        if (fileExists(path + side)) std::rename((path + side).c_str(), (target + side).c_str());
    }
    return target;
}

bool GameDatabase::open(const char* name) {
    return openWith(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool GameDatabase::openReadOnly(const char* name) {
    if (!openWith(name, SQLITE_OPEN_READONLY)) return false;
    // A save in WAL mode needs its shared-memory file, which a read-only directory cannot take;
    // such a save is read as it stands in the file instead.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string uri = "file:" + getWritablePathForFile(name) + "?immutable=1";
        close();
        return connect(name, uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "#DBG_DB_CC: open file failure");
    }
    return true;
}

bool GameDatabase::openWith(const char* name, int flags) {
    if (!name || !*name) return false;
    const bool readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    if (open_ && name_ == name && readOnly_ == readOnly) return true;
    close();
    if (!connect(name, getWritablePathForFile(name), flags, "#DBG_DB_CC: open file failure")) return false;
    if (readOnly_)
        sqlite3_busy_timeout(db_, 250);
    else
        applyConnectionSettings();
    return true;
}

// The connection to `path` for save `name`; on failure `failure` is logged and the save stays
// closed.
bool GameDatabase::connect(const char* name, const std::string& path, int flags, const char* failure) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        engine::log("%s", failure);
        sqlite3_close(handle);
        return false;
    }
    db_ = handle;
    name_ = name;
    open_ = true;
    readOnly_ = (flags & SQLITE_OPEN_READONLY) != 0;
    return true;
}

void GameDatabase::applyConnectionSettings() {
    // Another process on the same save (a second copy of the game, an inspector) holds its lock
    // only briefly; waiting a moment beats losing the write.
    sqlite3_busy_timeout(db_, 250);
    setJournal(true);
}

// `synced` false: no write waits for the disk (only while a new save is made).
bool GameDatabase::setJournal(bool synced) {
    const bool wal = journalMode_ == JournalMode::Wal;
    bool ok = synced || succeeds("PRAGMA synchronous=OFF");
    ok = succeeds(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE") && ok;
    if (synced) ok = succeeds(syncedSetting()) && ok;
    if (wal) sqlite3_wal_hook(db_, walHook, nullptr);  // replaces the automatic checkpoint
    return ok;
}

const char* GameDatabase::syncedSetting() const {
    return journalMode_ == JournalMode::Wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
}

bool GameDatabase::succeeds(const char* sql) {
    query(sql);
    return lastError_.empty();
}

bool GameDatabase::create(const char* name, const std::vector<const char*>& schema) {
    if (!name || !*name) return false;
    close();
    const std::string path = getWritablePathForFile(name);
    if (!connect(name, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "#DBG_DB_CC: create file failure"))
        return false;
    sqlite3_busy_timeout(db_, 250);
    bool ok = setJournal(false);
    {
        Transaction tables(this);
        for (const char* sql : schema) query(sql);
        ok = tables.commit() && ok;
    }
    // The tables go into the file at once, so the log is empty again and closing the save later
    // has nothing of its making left to sync.
    if (ok && journalMode_ == JournalMode::Wal)
        ok = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
             SQLITE_OK;
    ok = ok && succeeds(syncedSetting());
    if (!ok) {
        engine::log("#DBG_DB_CC: the new save '%s' could not be made ('%s')", path.c_str(),
                    transactionError_.empty() ? sqlite3_errmsg(db_) : transactionError_.c_str());
        close();
    }
    return ok;
}

bool GameDatabase::checkpoint() {
    if (!open_ || journalMode_ != JournalMode::Wal) return open_;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        engine::log("#DBG_DB_CC: Database query error : '%s'", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

void GameDatabase::finalizeAll() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
}

void GameDatabase::close() {
    open_ = false;
    if (!db_) return;
    finalizeAll();
    sqlite3_close(db_);
    db_ = nullptr;
    transactionDepth_ = 0;
    transactionFailed_ = false;
    readOnly_ = false;
}

sqlite3_stmt* GameDatabase::prepared(const char* sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    // The game runs a few dozen distinct statements; a caller that builds new text each time
    // must not grow the cache without bound.
    if (statements_.size() >= kMaxCachedStatements) finalizeAll();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

GameDatabase::Rows GameDatabase::query(const char* sql) {
    return run(sql, nullptr, 0);
}

GameDatabase::Rows GameDatabase::query(const char* sql, std::initializer_list<Param> params) {
    return run(sql, params.begin(), params.size());
}

GameDatabase::Rows GameDatabase::query(const char* sql, const std::vector<Param>& params) {
    return run(sql, params.data(), params.size());
}

GameDatabase::Rows GameDatabase::run(const char* sql, const Param* params, size_t count) {
    Rows rows;
    lastError_.clear();
    if (!db_ || !sql) return rows;
    // After a failed statement the transaction is lost: SQLite may already have rolled it back,
    // and what follows would then land on its own, half a change.
    if (transactionDepth_ > 0 && transactionFailed_) {
        lastError_ = transactionError_;
        return rows;
    }
    sqlite3_stmt* stmt = prepared(sql);
    bool failed = stmt == nullptr;
    if (stmt && readOnly_ && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_reset(stmt);
        return rows;
    }
    if (stmt) {
        for (size_t i = 0; i < count && !failed; ++i) {
            int index = static_cast<int>(i + 1);
            int rc = std::holds_alternative<int64_t>(params[i].value)
                         ? sqlite3_bind_int64(stmt, index, std::get<int64_t>(params[i].value))
                         : sqlite3_bind_text(stmt, index, std::get<std::string>(params[i].value).c_str(),
                                             static_cast<int>(std::get<std::string>(params[i].value).size()),
                                             SQLITE_TRANSIENT);
            failed = rc != SQLITE_OK;
        }
        while (!failed) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                failed = true;
                break;
            }
            int columns = sqlite3_column_count(stmt);
            Row row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        if (failed) lastError_ = sqlite3_errmsg(db_);  // read before reset clears it
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        lastError_ = sqlite3_errmsg(db_);
    }
    lastRowId_ = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    if (failed) {
        if (lastError_.empty() || lastError_ == "not an error") lastError_ = "unknown error";
        engine::log("#DBG_DB_CC: Database query error : '%s'", lastError_.c_str());
        rows.clear();
        if (transactionDepth_ > 0) {
            transactionFailed_ = true;
            transactionError_ = lastError_;
        }
    }
    return rows;
}

GameDatabase::Transaction::Transaction(GameDatabase* db) : db_(db && db->isOpen() ? db : nullptr) {
    if (!db_) return;
    outermost_ = db_->transactionDepth_++ == 0;
    if (!outermost_) return;
    db_->transactionFailed_ = false;
    db_->transactionError_.clear();
    if (db_->readOnly_) return;
    if (!db_->control("BEGIN", &db_->transactionError_)) {
        db_->transactionFailed_ = true;
        engine::log("#DBG_DB_CC: Database query error : '%s'", db_->transactionError_.c_str());
    }
}

bool GameDatabase::control(const char* sql, std::string* error) {
    // Prepared once like every other statement: parsing BEGIN and COMMIT again for every change
    // was a tenth of a purchase.
    sqlite3_stmt* stmt = prepared(sql);
    int rc = stmt ? sqlite3_step(stmt) : sqlite3_errcode(db_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(db_);
    if (stmt) sqlite3_reset(stmt);
    return rc == SQLITE_OK;
}

GameDatabase::Transaction::~Transaction() {
    commit();
}

bool GameDatabase::Transaction::commit() {
    if (done_) return result_;
    done_ = true;
    if (!db_ || !db_->isOpen()) return result_ = true;
    --db_->transactionDepth_;
    if (!outermost_) return result_ = !db_->transactionFailed_;
    if (db_->readOnly_) return result_ = true;
    sqlite3* handle = db_->db_;
    if (!db_->transactionFailed_) {
        if (db_->control("COMMIT", &db_->transactionError_)) return result_ = true;
        db_->transactionFailed_ = true;
        engine::log("#DBG_DB_CC: Database query error : '%s'", db_->transactionError_.c_str());
    }
    // SQLite undoes some failures (a full disk, a failed commit) by itself; the rest are undone
    // here, so nothing of the change is left whichever way it failed.
    if (!sqlite3_get_autocommit(handle)) db_->control("ROLLBACK", nullptr);
    return result_ = false;
}
