// The daily allowance across kills: the money and the day settle together, so a kill at any
// moment of the receipt-to-OK flow leaves it paid exactly once by the time the game is back.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "DataTestSupport.h"
#include "data/SettingsManager.h"
#include "engine/Log.h"

namespace {

constexpr int32_t kStartMoney = 1000;  // what a new player holds

class AllowanceTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        {
            auto dm = manager(false);
            dm->createPlayer("Ann", 1, 16);
        }
        // Last paid yesterday: today's is due.
        engine::UserDefaults::getInstance().setString(SettingsManager::kLastRefillKey,
                                                      std::to_string(SettingsManager::today() - 1));
        ASSERT_TRUE(engine::UserDefaults::getInstance().flush());
        pristineSave = readFile(dbPath());
        pristineDefaults = readFile(defaultsPath());
    }

    std::string defaultsPath() const { return dir + "/UserDefaults.plist"; }

    void restorePristine() {
        for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(dbPath() + side);
        writeFile(dbPath(), pristineSave);
        writeFile(defaultsPath(), pristineDefaults);
        engine::UserDefaults::getInstance().reload();
    }

    // A start of the game: the player loaded, the receipt shown when due and OK pressed.
    // Answers whether the receipt was shown.
    bool startAndTakeTheAllowance() {
        engine::UserDefaults::getInstance().reload();
        SettingsManager settings;
        auto dm = manager(false);
        dm->setSettingsManager(&settings);
        EXPECT_TRUE(dm->loadPlayer());
        const bool shown = dm->allowanceDue();
        if (shown) {
            EXPECT_EQ(dm->payAllowance(), AllowanceResult::Paid);
        }
        EXPECT_TRUE(engine::UserDefaults::getInstance().flush());
        return shown;
    }

    std::string pristineSave, pristineDefaults;
};

// Where the child is killed: at the start, on the receipt, before the Nth statement of the
// payment, or after the payment committed but before the user defaults took the day (a forked
// child's user defaults never reach the file: their writer thread is not in the child).
enum class KillAt { Start, Receipt, Statement, AfterCommit };

int statementsLeft = 0;

[[noreturn]] void runChild(KillAt at, int statement,
                           const std::function<std::unique_ptr<DataManager>()>& open) {
    SettingsManager settings;
    auto dm = open();
    dm->setSettingsManager(&settings);
    if (!dm->loadPlayer()) _exit(3);
    if (at == KillAt::Start) raise(SIGKILL);
    if (!dm->allowanceDue()) _exit(4);
    if (at == KillAt::Receipt) raise(SIGKILL);
    if (at == KillAt::Statement) {
        statementsLeft = statement;
        sqlite3_trace_v2(
            dm->getDatabase()->nativeHandle(), SQLITE_TRACE_STMT,
            [](unsigned, void*, void*, void*) {
                if (--statementsLeft == 0) raise(SIGKILL);
                return 0;
            },
            nullptr);
    }
    if (dm->payAllowance() != AllowanceResult::Paid) _exit(5);
    if (at == KillAt::AfterCommit) raise(SIGKILL);
    _exit(0);  // the statement asked for was past the payment's end
}

}  // namespace

TEST_F(AllowanceTest, AKillAtAnyMomentFromReceiptToOkLeavesItPaidExactlyOnce) {
    struct Kill {
        KillAt at;
        int statement;
    };
    std::vector<Kill> kills = {{KillAt::Start, 0}, {KillAt::Receipt, 0}, {KillAt::AfterCommit, 0}};
    for (int n = 1; n <= 20; ++n) kills.push_back({KillAt::Statement, n});
    int statementKills = 0;
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.at == KillAt::Statement
                         ? "before statement " + std::to_string(kill.statement)
                         : "kill point " + std::to_string(static_cast<int>(kill.at)));
        restorePristine();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) runChild(kill.at, kill.statement, [this] { return manager(false); });
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (kill.at == KillAt::Statement && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            break;  // the payment has fewer statements: all were killed before
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (kill.at == KillAt::Statement) ++statementKills;

        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
        // The money and the day are in the save together or not at all.
        const std::string money = scalar("SELECT money FROM players");
        const bool dayInSave =
            scalar("SELECT paidDay FROM allowances") == std::to_string(SettingsManager::today());
        EXPECT_EQ(money, std::to_string(kStartMoney + (dayInSave ? DataManager::kAllowance : 0)));
        EXPECT_EQ(dayInSave, kill.at == KillAt::AfterCommit);

        // The game comes back: the receipt again when nothing was paid, and OK pays it.
        EXPECT_EQ(startAndTakeTheAllowance(), !dayInSave);
        EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(kStartMoney + DataManager::kAllowance));
        EXPECT_EQ(engine::UserDefaults::getInstance().getString(SettingsManager::kLastRefillKey, ""),
                  SettingsManager::todayDayNumber());
        // And once more: nothing due, nothing paid twice.
        EXPECT_FALSE(startAndTakeTheAllowance());
        EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(kStartMoney + DataManager::kAllowance));
    }
    EXPECT_GE(statementKills, 4) << "the payment runs several statements, each one killed before";
}

TEST_F(AllowanceTest, PaidOncePerDayWhateverAsksForIt) {
    SettingsManager settings;
    auto dm = manager(false);
    dm->setSettingsManager(&settings);
    ASSERT_TRUE(dm->loadPlayer());
    ASSERT_TRUE(dm->allowanceDue());
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::Paid);
    EXPECT_FALSE(dm->allowanceDue());
    engine::LogCapture log;
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::AlreadyPaid);  // a second OK, a replayed screen
    EXPECT_TRUE(log.contains("today's allowance is already in the save"));
    EXPECT_EQ(dm->getThePlayer()->money, kStartMoney + DataManager::kAllowance);
    EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(kStartMoney + DataManager::kAllowance));

    // The next UTC day it is due and paid again.
    clock->advance(86400);
    EXPECT_TRUE(dm->allowanceDue());
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::Paid);
    EXPECT_EQ(dm->getThePlayer()->money, kStartMoney + 2 * DataManager::kAllowance);
    EXPECT_EQ(count("allowances"), 1) << "one row per player, the latest day";
}

TEST_F(AllowanceTest, ARefusedPaymentLeavesTheDayOpenAndARetryPays) {
    SettingsManager settings;
    auto dm = manager(false);
    dm->setSettingsManager(&settings);
    ASSERT_TRUE(dm->loadPlayer());
    sqlite3_commit_hook(
        dm->getDatabase()->nativeHandle(), [](void*) { return 1; }, nullptr);
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::SaveFailed);
    EXPECT_EQ(dm->getThePlayer()->money, kStartMoney);
    EXPECT_EQ(dm->getThePlayer()->allowanceDay, -1);
    EXPECT_TRUE(dm->allowanceDue()) << "the user defaults' day is not marked either";
    sqlite3_commit_hook(dm->getDatabase()->nativeHandle(), nullptr, nullptr);
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::Paid);
    EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(kStartMoney + DataManager::kAllowance));
}

TEST_F(AllowanceTest, ASaveFromBeforeTheDayTableFollowsTheUserDefaults) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE allowances", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    SettingsManager settings;
    auto dm = manager(false);
    dm->setSettingsManager(&settings);
    ASSERT_TRUE(dm->loadPlayer());
    EXPECT_EQ(dm->getThePlayer()->allowanceDay, -1);
    EXPECT_TRUE(dm->allowanceDue());  // yesterday in the user defaults
    EXPECT_EQ(dm->payAllowance(), AllowanceResult::Paid);
    EXPECT_EQ(scalar("SELECT paidDay FROM allowances"), SettingsManager::todayDayNumber());

    // Already paid today by the user defaults' account: an old save is not paid twice either.
    engine::UserDefaults::getInstance().setString(SettingsManager::kLastRefillKey,
                                                  SettingsManager::todayDayNumber());
    std::filesystem::remove(dbPath());
    std::filesystem::remove(dbPath() + "-wal");
    std::filesystem::remove(dbPath() + "-shm");
    writeFile(dbPath(), pristineSave);
    auto again = manager(false);
    again->setSettingsManager(&settings);
    ASSERT_TRUE(again->loadPlayer());
    EXPECT_FALSE(again->allowanceDue());
}

// A power cut can roll the save back to its last checkpoint while the user-defaults file kept the
// day it was told after the commit. The save's own day decides, so the rolled-back allowance is
// due again instead of lost.
TEST_F(AllowanceTest, ASaveRolledBackBehindTheUserDefaultsDayIsPaidThatDayAgain) {
    EXPECT_TRUE(startAndTakeTheAllowance());  // today's, in the save and in the user defaults
    const std::string checkpointed = readFile(dbPath());
    ASSERT_EQ(scalar("SELECT paidDay FROM allowances"), SettingsManager::todayDayNumber());
    clock->advance(86400);
    EXPECT_TRUE(startAndTakeTheAllowance());
    ASSERT_EQ(engine::UserDefaults::getInstance().getString(SettingsManager::kLastRefillKey, ""),
              SettingsManager::todayDayNumber());

    // The cut: the save as it was at yesterday's checkpoint, the user defaults as they are.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(dbPath() + side);
    writeFile(dbPath(), checkpointed);
    EXPECT_TRUE(startAndTakeTheAllowance()) << "the rolled-back allowance is due again";
    EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(kStartMoney + 2 * DataManager::kAllowance));
    EXPECT_FALSE(startAndTakeTheAllowance());
}
