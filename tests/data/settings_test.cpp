// The settings store: options, the credit-card allowance day and the counters.
#include "DataTestSupport.h"
#include "data/SettingsManager.h"

namespace {
// The same instance that SettingsManager reads and writes, so the tests can look at the stored
// values behind its back.
engine::UserDefaults& defaults() {
    return engine::UserDefaults::getInstance();
}
}  // namespace

TEST_F(DataTest, AbsentOptionsReadAsOnAndAreWrittenBack) {
    SettingsManager settings;
    EXPECT_TRUE(settings.getSfxOn());
    EXPECT_TRUE(settings.getMusicOn());
    // Reading has a side effect: the getter stores the default it returned, so the key exists from
    // the first read on.
    EXPECT_TRUE(defaults().contains(SettingsManager::kSfxKey));
    EXPECT_TRUE(defaults().contains(SettingsManager::kMusicKey));
    settings.setMusicUserDefaults(false);
    settings.setSfxUserDefaults(false);
    EXPECT_FALSE(settings.getMusicOn());
    defaults().reload();  // as after a restart
    // A new manager is used because the first could still answer from what it holds in memory;
    // this one has to find the stored false.
    SettingsManager later;
    EXPECT_FALSE(later.getMusicOn());
    EXPECT_FALSE(later.getSfxOn());
    EXPECT_FALSE(later.getMusicUserDefaults());
}

TEST_F(DataTest, AllowanceRule) {
    struct Step {
        double at;       // seconds after 2026-01-01 00:00 UTC
        const char* op;  // "due?" or "reset" or "store:<text>"
        bool expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The rule compares UTC day numbers for difference, not for elapsed time or for being later. A
    // reset at 86399 stores day 20454 and one second later it is day 20455, so the allowance is
    // due; a clock set back a day differs as well. Asking doesn't store the day once one is there,
    // so the answer stays true until the reset. Stored text is compared as a number: 020454 equals
    // today, while 20454x counts as another day.
    const Case cases[] = {
        {"first run stores today and is not due", {{10, "due?", false}, {20, "due?", false}}},
        {"the next UTC day",
         {{10, "due?", false},
          {86400, "due?", true},
          {86500, "due?", true},
          {86600, "reset", false},
          {86700, "due?", false}}},
        {"23:59 then 00:00", {{86340, "reset", false}, {86399, "due?", false}, {86400, "due?", true}}},
        {"24 hours are not needed", {{86399, "reset", false}, {86400, "due?", true}}},
        {"clock moved back a day", {{86400 * 3, "reset", false}, {86400 * 2, "due?", true}}},
        {"clock moved back within the day", {{86400 + 3600, "reset", false}, {86400 + 60, "due?", false}}},
        {"not a number", {{0, "store:abc", false}, {10, "due?", true}}},
        {"a number with junk", {{0, "store:20454x", false}, {10, "due?", true}}},
        {"today with a leading zero", {{0, "store:020454", false}, {10, "due?", false}}},
        {"today's number", {{0, "store:20454", false}, {10, "due?", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the key each case starts as a first run, where the first question stores today
        // and answers no.
        defaults().remove(SettingsManager::kLastRefillKey);
        SettingsManager settings;
        for (const Step& s : c.steps) {
            clock->set(kEpoch + s.at);
            std::string op = s.op;
            if (op == "due?") {
                EXPECT_EQ(settings.requireCreditCardRefill(), s.expected) << "at " << s.at;
            } else if (op == "reset") {
                settings.resetCreditCardRefill();
                EXPECT_EQ(defaults().getString(SettingsManager::kLastRefillKey),
                          SettingsManager::todayDayNumber());
            } else {
                // Drops the six characters of "store:" and keeps the rest as the stored text. The
                // expected value of a step is looked at only for "due?".
                defaults().setString(SettingsManager::kLastRefillKey, op.substr(6));
            }
        }
    }
    clock->set(kEpoch);
    EXPECT_EQ(SettingsManager::todayDayNumber(), "20454");
}

TEST_F(DataTest, CountersReadAbsentAsZeroAndStoreIt) {
    SettingsManager settings;
    EXPECT_FALSE(defaults().contains(SettingsManager::kMoneySpentKey));
    EXPECT_EQ(settings.getMoneySpentUserDefaults(), 0);
    // The fallback of -1 tells a stored 0 from an absent key, so this proves that the read before
    // it wrote the zero.
    EXPECT_EQ(defaults().getInt(SettingsManager::kMoneySpentKey, -1), 0);
    settings.setMoneySpentUserDefaults(250);
    EXPECT_EQ(settings.getMoneySpentUserDefaults(), 250);
    EXPECT_EQ(settings.getCharacterCountUserDefaults(), 0);
    settings.setCharacterCountUserDefaults(settings.getCharacterCountUserDefaults() + 1);
    EXPECT_EQ(settings.getCharacterCountUserDefaults(), 1);
}

// The session's money-spent counter follows each purchase in memory and reaches the user
// defaults with the save's checkpoint (a screen change, the background, the exit): a purchase
// wakes no file writer.
TEST_F(DataTest, MoneySpentReachesTheUserDefaultsAtTheCheckpoint) {
    // Declared before the manager, which is given a pointer to it, so it is destroyed after the
    // manager.
    SettingsManager settings;
    auto dm = managerInShop(0, 2);
    dm->setSettingsManager(&settings);
    // This read also stores the 0 that is found further down; otherwise the check there would get
    // its fallback of -1.
    EXPECT_EQ(settings.getMoneySpentUserDefaults(), 0);
    ASSERT_EQ(dm->userBoughtItem(0, 0, 100, -1), DataManager::kBuyOk);
    ASSERT_EQ(dm->userBoughtItem(0, 1, 50, -1), DataManager::kBuyOk);
    // The counter in memory already has 100 + 50 = 150, while the stored value stays at 0 until
    // the checkpoint passes it on.
    EXPECT_EQ(settings.getMoneySpentUserDefaults(), 150);
    EXPECT_EQ(defaults().getInt(SettingsManager::kMoneySpentKey, -1), 0);
    EXPECT_TRUE(dm->checkpoint());
    EXPECT_EQ(defaults().getInt(SettingsManager::kMoneySpentKey, -1), 150);
    ASSERT_TRUE(defaults().flush());
    defaults().reload();  // as after a restart
    // A fresh manager has no running count of its own, so the 150 can only come from the reloaded
    // defaults.
    EXPECT_EQ(SettingsManager().getMoneySpentUserDefaults(), 150);
}
