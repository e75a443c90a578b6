// A new game and a photo's challenge, each one transaction: the clear empties every table of the
// game, cancels the shifts' notifications only once it committed, keeps the world and the
// settings; a refusing save or a process killed after any of its statements leaves the whole old
// game; the photo challenge pays once, only what the outfit reaches, and nothing when the save
// refuses.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "DataTestSupport.h"
#include "data/Challenge.h"
#include "data/Item.h"
#include "data/Job.h"
#include "data/Player.h"
#include "data/Shop.h"

namespace {

const char* const kGameTables[] = {"players",    "playerItems", "wearingItems", "jobs",
                                   "challenges", "vouchers",    "allowances"};

class ClearAndPhotoTest : public DataTest {
  protected:
    // A player with a row in every table of the game; answers the shift's end time.
    int32_t fillGame(DataManager& dm) {
        dm.createPlayer("Ann", 1, 16);
        dm.userChoseCity(0);
        dm.userChoseShop(0);
        dm.giveUserMoney(5000);
        EXPECT_EQ(dm.userBoughtItem(0, 0, 30, -1), DataManager::kBuyOk);
        EXPECT_TRUE(dm.addItemToOutfit(0));
        dm.addVoucherForShop(dm.getCurrentShop());
        dm.resetChallenges();
        EXPECT_EQ(dm.payAllowance(), AllowanceResult::Paid);
        Job offer;
        offer.shopName = "Work";
        offer.wage = 40;
        offer.startTime = static_cast<int32_t>(kEpoch);
        offer.endTime = static_cast<int32_t>(kEpoch) + 600;
        EXPECT_EQ(dm.userStartedJob(&offer), DataManager::kJobOk);
        for (const char* table : kGameTables) EXPECT_GT(count(table), 0) << table;
        return offer.endTime;
    }
    Challenge* photoChallenge(DataManager& dm, int target) {
        Challenge c;
        c.challengeType = kChallengePhotographOutfit;
        c.outfitCostToPhotograph = target;
        c.reward = 10;
        c.player = dm.getThePlayer();
        dm.userStartedChallenge(&c);
        return dm.getStartedChallenges().back().get();
    }
};

TEST_F(ClearAndPhotoTest, ANewGameEmptiesEveryTableOfTheGameAndCancelsTheShift) {
    auto dm = manager();
    std::vector<int32_t> cancelled;
    DataManagerHooks hooks;
    hooks.cancelNotification = [&](int32_t id) { cancelled.push_back(id); };
    dm->setHooks(hooks);
    const int32_t shiftEnd = fillGame(*dm);
    // A second player row a tampered save might hold would otherwise come back as "the player".
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().c_str(), &db);
    sqlite3_exec(db, "INSERT INTO players (name, money) VALUES ('Eve', 5)", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    EXPECT_EQ(dm->clearGame(), DataManager::ClearResult::Cleared);
    EXPECT_FALSE(dm->getThePlayer());
    for (const char* table : kGameTables) EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(cancelled, std::vector<int32_t>{shiftEnd});
    EXPECT_FALSE(dm->getCitiesForWorld().empty());
    EXPECT_FALSE(dm->loadPlayer()) << "a new game: nobody to load";
    EXPECT_EQ(dm->clearGame(), DataManager::ClearResult::NoPlayer);
}

TEST_F(ClearAndPhotoTest, AClearTheSaveRefusesKeepsTheWholeGameOnDiskAndInMemory) {
    auto dm = manager();
    int cancelled = 0;
    DataManagerHooks hooks;
    hooks.cancelNotification = [&](int32_t) { ++cancelled; };
    dm->setHooks(hooks);
    fillGame(*dm);
    std::vector<int> before;
    for (const char* table : kGameTables) before.push_back(count(table));
    // The vouchers cannot be deleted: the statements before it have already run.
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().c_str(), &db);
    sqlite3_exec(db, "CREATE TRIGGER keep BEFORE DELETE ON vouchers BEGIN SELECT RAISE(ABORT, 'kept'); END",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    EXPECT_EQ(dm->clearGame(), DataManager::ClearResult::SaveFailed);
    ASSERT_TRUE(dm->getThePlayer());
    EXPECT_EQ(dm->getThePlayer()->name, "Ann");
    EXPECT_EQ(cancelled, 0) << "the shift still runs";
    for (size_t i = 0; i < std::size(kGameTables); ++i)
        EXPECT_EQ(count(kGameTables[i]), before[i]) << kGameTables[i];
    // The game goes on as before: a purchase still lands.
    EXPECT_EQ(dm->userBoughtItem(0, 1, 1, -1), DataManager::kBuyOk);
    EXPECT_EQ(count("playerItems"), before[1] + 1);
}

TEST_F(ClearAndPhotoTest, AProcessKilledAfterAnyStatementOfTheClearLeavesTheOldGameWhole) {
    {
        auto dm = manager();
        fillGame(*dm);
    }
    std::vector<int> before;
    for (const char* table : kGameTables) before.push_back(count(table));
    // Her rows one by one (a worn item, an owned one, the shift, four challenges, the voucher,
    // the player), then the sweep of the seven tables: 16 statements.
    for (int killAt = 1; killAt <= 16; ++killAt) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto dm = manager();
            if (!dm->loadPlayer()) _exit(3);
            dm->setClearStepHook([killAt](int step) {
                if (step == killAt) raise(SIGKILL);
            });
            dm->clearGame();
            _exit(4);  // never: the kill came first
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killed after statement " << killAt;
        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok") << killAt;
        for (size_t i = 0; i < std::size(kGameTables); ++i)
            EXPECT_EQ(count(kGameTables[i]), before[i]) << kGameTables[i] << " after a kill at " << killAt;
    }
    // After the kills the clear still goes through in full.
    auto dm = manager();
    ASSERT_TRUE(dm->loadPlayer());
    EXPECT_EQ(dm->clearGame(), DataManager::ClearResult::Cleared);
    for (const char* table : kGameTables) EXPECT_EQ(count(table), 0) << table;
}

TEST_F(ClearAndPhotoTest, APhotoPaysEachOpenChallengeTheOutfitReachesOnce) {
    auto dm = manager();
    dm->createPlayer("Ann", 1, 16);
    dm->userChoseCity(0);
    dm->userChoseShop(0);
    dm->giveUserMoney(1000);
    ASSERT_EQ(dm->userBoughtItem(0, 0, 150, -1), DataManager::kBuyOk);
    ASSERT_TRUE(dm->addItemToOutfit(0));
    EXPECT_EQ(dm->getOutfitTotal(), 150);
    const int money = dm->getThePlayer()->money;

    Challenge* reached = photoChallenge(*dm, 150);
    auto done = dm->userPhotographedOutfit();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].get(), reached);
    EXPECT_TRUE(reached->complete);
    EXPECT_EQ(dm->getThePlayer()->money, money + 10);
    EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(money + 10));
    EXPECT_EQ(scalar("SELECT complete FROM challenges WHERE challengeType = 4"), "1");
    EXPECT_TRUE(dm->userPhotographedOutfit().empty()) << "a complete challenge pays once";

    dm->removeAllChallenges();
    Challenge* beyond = photoChallenge(*dm, 155);
    EXPECT_TRUE(dm->userPhotographedOutfit().empty());
    EXPECT_FALSE(beyond->complete);
}

TEST_F(ClearAndPhotoTest, APhotoChallengeTheSaveRefusesChangesNothing) {
    auto dm = manager();
    dm->createPlayer("Ann", 1, 16);
    Challenge* c = photoChallenge(*dm, 0);
    const int money = dm->getThePlayer()->money;
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().c_str(), &db);
    sqlite3_exec(db, "CREATE TRIGGER keep BEFORE UPDATE ON players BEGIN SELECT RAISE(ABORT, 'kept'); END",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(dm->userPhotographedOutfit().empty());
    EXPECT_FALSE(c->complete);
    EXPECT_EQ(dm->getThePlayer()->money, money);
    EXPECT_EQ(scalar("SELECT complete FROM challenges"), "0") << "the challenge's own write was rolled back";
}

}  // namespace
