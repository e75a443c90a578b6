// Purchases through the one data-layer call of each shop kind: price, money, rows, voucher,
// exclusivity, shifts and the challenges a purchase meets, then a process killed at every
// statement of a purchase.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "DataTestSupport.h"
#include "data/SettingsManager.h"

namespace {
// Indices in the fixture: Paris (0) / Chic Boutique (2) sells these; Paris / Belle (0) is a
// regular shop too; Newyork (1) / Cafe Job (0) is a workplace.
constexpr int kParis = 0, kChic = 2;
// Positions in the shop's item list, passed as they are to the buy calls, so reordering the
// fixture shop breaks the cases. The expected amounts rest on prices of 100, 150, 300 and 500, in
// this order.
constexpr int kChicTop = 0, kChicTop2 = 1, kChicDress = 2, kChicExclusive = 3;

// The fixed reward of 10 makes met challenges visible in the money: a 100 purchase that meets one
// leaves 910 of 1000. The item name stays empty for kinds that are not about one item.
Challenge challengeOfType(int32_t type, const std::string& itemName = "", int32_t style = 0) {
    Challenge c;
    c.challengeType = type;
    c.itemName = itemName;
    c.itemStyle = style;
    c.reward = 10;
    return c;
}

// Set-ups more than one case runs in the shop before its purchase.
void startChicTopStyle3Challenge(DataManager& dm) {
    Challenge c = challengeOfType(kChallengeBuyItem, "Chic_Top", 3);
    dm.userStartedChallenge(&c);
}
// Reads the current shop, so the manager must already be in one.
void addVoucherForThisShop(DataManager& dm) {
    dm.addVoucherForShop(dm.getCurrentShop());
}

}  // namespace

TEST_F(DataTest, ShelfPurchaseOutcomes) {
    // The columns are linked: endMoney is startMoney less paid, plus 10 for each type in
    // challengeTypes. A refused purchase has paid 0 and leaves the money as it was.
    struct Case {
        const char* what;
        int32_t startMoney;
        std::function<void(DataManager&)> before;  // run in the shop before the purchase
        int item, style;
        bool inSale;
        BuyResult expected;
        int32_t paid;
        int32_t endMoney;
        std::vector<int32_t> challengeTypes;  // met by the purchase, in order
        int vouchersAfter;
    };
    const Case cases[] = {
        {"plain", 1000, nullptr, kChicTop2, 1, false, BuyResult::Ok, 150, 850, {}, 0},
        {"sale halves, rounding down", 1000, nullptr, kChicTop2, 1, true, BuyResult::Ok, 75, 925, {}, 0},
        {"voucher: the first purchase pays in full and spends it",
         1000,
         addVoucherForThisShop,
         kChicTop,
         0,
         false,
         BuyResult::Ok,
         100,
         900,
         {},
         0},
        {"voucher in a sale: half price, the voucher kept",
         1000,
         addVoucherForThisShop,
         kChicTop,
         0,
         true,
         BuyResult::Ok,
         50,
         950,
         {},
         1},
        {"exclusive locked", 1000, nullptr, kChicExclusive, 0, false, BuyResult::Locked, 0, 1000, {}, 0},
        {"exclusive unlocked by its collection",
         1000,
         [](DataManager& dm) {
             // Owning the top and the dress opens the exclusive. They are taken at price 0, and in
             // styles 3 and 2, since the style does not matter for the collection.
             dm.userBoughtItem(kChicTop, 3, 0, -1);
             dm.userBoughtItem(kChicDress, 2, 0, -1);
         },
         kChicExclusive,
         0,
         false,
         BuyResult::Ok,
         500,
         500,
         {},
         0},
        {"owned in that style",
         1000,
         [](DataManager& dm) { dm.userBoughtItem(kChicTop, 2, 0, -1); },
         kChicTop,
         2,
         false,
         BuyResult::AlreadyOwned,
         0,
         1000,
         {},
         0},
        {"owned in another style is a new purchase",
         1000,
         [](DataManager& dm) { dm.userBoughtItem(kChicTop, 2, 0, -1); },
         kChicTop,
         1,
         false,
         BuyResult::Ok,
         100,
         900,
         {},
         0},
        {"too poor by one", 99, nullptr, kChicTop, 0, false, BuyResult::NotEnoughMoney, 0, 99, {}, 0},
        {"exact money leaves 0", 100, nullptr, kChicTop, 0, false, BuyResult::Ok, 100, 0, {}, 0},
        {"on a shift",
         1000,
         [](DataManager& dm) {
             // An hour's shift starting now, so it is still running when the purchase is tried.
             Job job;
             job.shopName = "Cafe Job";
             job.wage = 50;
             job.startTime = engine::Clock::current().nowSeconds();
             job.endTime = job.startTime + 3600;
             dm.userStartedJob(&job);
         },
         kChicTop,
         0,
         false,
         BuyResult::Working,
         0,
         1000,
         {},
         0},
        {"meets the buy-item challenge",
         1000,
         startChicTopStyle3Challenge,
         kChicTop,
         3,
         false,
         BuyResult::Ok,
         100,
         910,
         {kChallengeBuyItem},
         0},
        {"the buy-item challenge wants another style",
         1000,
         startChicTopStyle3Challenge,
         kChicTop,
         2,
         false,
         BuyResult::Ok,
         100,
         900,
         {},
         0},
        {"meets two challenges in a sale",
         1000,
         [](DataManager& dm) {
             // Started in the order visit, buy, sale. Buying does not meet the visit, and the
             // other two are reported in the order they were started. The dress costs 300 / 2 =
             // 150, so the money ends at 1000 - 150 + 10 + 10 = 870.
             Challenge buy = challengeOfType(kChallengeBuyItem, "Chic_Dress", 1);
             Challenge sale = challengeOfType(kChallengeBuySaleItem);
             Challenge visit = challengeOfType(kChallengeVisitShop);
             dm.userStartedChallenge(&visit);
             dm.userStartedChallenge(&buy);
             dm.userStartedChallenge(&sale);
         },
         kChicDress,
         1,
         true,
         BuyResult::Ok,
         150,
         870,
         {kChallengeBuyItem, kChallengeBuySaleItem},
         0},
        {"the sale challenge waits for a sale",
         1000,
         [](DataManager& dm) {
             // The same kind of challenge as above, but the dress is bought at full price, so no
             // reward comes: 1000 - 300 = 700.
             Challenge sale = challengeOfType(kChallengeBuySaleItem);
             dm.userStartedChallenge(&sale);
         },
         kChicDress,
         1,
         false,
         BuyResult::Ok,
         300,
         700,
         {},
         0},
        {"no such item", 1000, nullptr, 9, 0, false, BuyResult::NoSuchItem, 0, 1000, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new save. The money-spent counter is kept in the user defaults and not
        // in the database, so it has to be removed on its own.
        std::filesystem::remove(dbPath());
        engine::UserDefaults::getInstance().remove(SettingsManager::kMoneySpentKey);
        // Declared ahead of the manager, which is given its address, so that it is destroyed after
        // the manager.
        SettingsManager settings;
        auto dm = managerInShop(kParis, kChic);
        dm->setSettingsManager(&settings);
        // Runs before the balance is set and the counts are taken, so free items it buys are part
        // of ownedBefore and not of the purchase under test.
        if (c.before) c.before(*dm);
        // Adds the difference to the present balance, whatever the set-up left: for a start of 99
        // a player with 1000 gets -901.
        dm->giveUserMoney(c.startMoney - dm->getThePlayer()->money);
        const size_t ownedBefore = dm->getBoughtItems().size();
        const int spentBefore = settings.getMoneySpentUserDefaults();

        PurchaseOutcome out = dm->buyShelfItem(c.item, c.style, c.inSale);

        // Names are compared so that a failure prints readable words, and the std::string makes it
        // a comparison of text instead of pointers.
        EXPECT_EQ(buyResultName(out.result), std::string(buyResultName(c.expected)));
        EXPECT_EQ(out.paid, c.paid);
        EXPECT_EQ(dm->getThePlayer()->money, c.endMoney);
        // The balance is read from the save as well as from memory, since a purchase has to change
        // both.
        EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(c.endMoney));
        const size_t added = out.ok() ? 1 : 0;
        EXPECT_EQ(dm->getBoughtItems().size(), ownedBefore + added);
        EXPECT_EQ(count("playerItems"), static_cast<int>(ownedBefore + added));
        if (out.ok()) {
            // The highest key is the newest row, which skips items the set-up bought. The sale of
            // Chic_Top2 in style 1 gives "75/1".
            EXPECT_EQ(scalar("SELECT buyCost || '/' || boughtStyle FROM playerItems ORDER BY pk DESC"),
                      std::to_string(c.paid) + "/" + std::to_string(c.style));
        }
        std::vector<int32_t> met;
        for (const CompletedChallenge& done : out.challenges) {
            met.push_back(done.type);
            EXPECT_EQ(done.reward, 10);
            EXPECT_TRUE(done.challenge->complete);
        }
        // Comparing whole vectors checks the order too.
        EXPECT_EQ(met, c.challengeTypes);
        EXPECT_EQ(count("challenges WHERE complete=1"), static_cast<int>(c.challengeTypes.size()));
        EXPECT_EQ(count("vouchers"), c.vouchersAfter);
        EXPECT_EQ(static_cast<int>(dm->getVouchers().size()), c.vouchersAfter);
        // The counter follows the price paid and takes no account of rewards: with one challenge
        // met it rises by 100 while the balance falls by 90.
        EXPECT_EQ(settings.getMoneySpentUserDefaults() - spentBefore, c.paid);
    }
}

TEST_F(DataTest, VoucherOwesOneFreeItemOnTheVisitThatSpentIt) {
    auto dm = managerInShop(kParis, kChic);
    dm->addVoucherForShop(dm->getCurrentShop());
    // The argument tells whether a sale is on. A voucher is not offered during one, which fits the
    // sale case above that keeps it.
    EXPECT_TRUE(dm->voucherOfferedInCurrentShop(false));
    EXPECT_FALSE(dm->voucherOfferedInCurrentShop(true));

    PurchaseOutcome first = dm->buyShelfItem(kChicTop, 0, false);
    EXPECT_TRUE(first.voucherSpent);
    EXPECT_FALSE(first.freeItemTaken);
    // The voucher row is already spent, yet the offer below still stands, because it now rests on
    // the item owed for this visit.
    EXPECT_TRUE(dm->freeItemOwedInCurrentShop());
    EXPECT_TRUE(dm->voucherOfferedInCurrentShop(false));

    // The dress lists at 300 but costs nothing here, so the balance stays at the 900 left by the
    // first purchase, and the row records a cost of 0.
    PurchaseOutcome second = dm->buyShelfItem(kChicDress, 0, false);
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.freeItemTaken);
    EXPECT_EQ(second.paid, 0);
    EXPECT_EQ(dm->getThePlayer()->money, 900);
    EXPECT_EQ(scalar("SELECT buyCost FROM playerItems WHERE name='Chic_Dress'"), "0");
    EXPECT_FALSE(dm->voucherOfferedInCurrentShop(false));

    // A third purchase pays again; leaving between the two loses the free item.
    EXPECT_EQ(dm->buyShelfItem(kChicTop2, 0, false).paid, 150);
    // A second voucher for the same shop can be added because the first one was used up.
    dm->addVoucherForShop(dm->getCurrentShop());
    ASSERT_TRUE(dm->buyShelfItem(kChicTop, 1, false).voucherSpent);
    // Starting a visit drops the item owed from the one before, so the next top costs its full
    // 100.
    dm->beginShopVisit();
    EXPECT_FALSE(dm->voucherOfferedInCurrentShop(false));
    EXPECT_EQ(dm->buyShelfItem(kChicTop, 2, false).paid, 100);
}

TEST_F(DataTest, SpecialShopPurchases) {
    auto dm = managerInShop(kParis, kChic);
    // The wheel's prize at its price, no challenge even when one matches.
    Challenge buy = challengeOfType(kChallengeBuyItem, "Chic_Top", 0);
    // Matches the prize in name and style, so an empty challenge list below can only mean that the
    // wheel does not count towards challenges.
    dm->userStartedChallenge(&buy);
    PurchaseOutcome wheel = dm->buyWheelPrize(kChicTop, 0);
    EXPECT_TRUE(wheel.ok());
    EXPECT_EQ(wheel.paid, 100);
    EXPECT_TRUE(wheel.challenges.empty());
    // The ownership rule of the shelf holds for the wheel too.
    EXPECT_EQ(dm->buyWheelPrize(kChicTop, 0).result, BuyResult::AlreadyOwned);

    // A T-shirt: the cut with its design and colour, 40; the same cut and design in another
    // colour is owned, another design is new.
    PurchaseOutcome shirt = dm->buyTShirt(kChicTop2, 7, 0xFF0000);
    EXPECT_TRUE(shirt.ok());
    EXPECT_EQ(shirt.paid, DataManager::kTShirtPrice);
    // The design goes into the style column and 0xFF0000 is stored as decimal 16711680.
    EXPECT_EQ(scalar("SELECT boughtStyle || '/' || colour || '/' || buyCost FROM playerItems WHERE "
                     "name='Chic_Top2'"),
              "7/16711680/40");
    EXPECT_EQ(dm->buyTShirt(kChicTop2, 7, 0x00FF00).result, BuyResult::AlreadyOwned);
    EXPECT_TRUE(dm->buyTShirt(kChicTop2, 8, 0x00FF00).ok());
    // The refused second prize and the refused recoloured shirt cost nothing.
    EXPECT_EQ(dm->getThePlayer()->money, 1000 - 100 - 40 - 40);
}

TEST_F(DataTest, OutfitPurchaseIsAllOrNothing) {
    struct Case {
        const char* what;
        int32_t startMoney;
        std::vector<OutfitPiece> owned;  // bought first, free
        std::vector<OutfitPiece> outfit;
        BuyResult expected;
        int32_t paid;
        int bought;
    };
    // The top at 100 and the dress at 300 make 400. With 350 the top alone would be affordable,
    // yet nothing is bought. An outfit with nothing left to pay for, even an empty one, answers
    // AlreadyOwned.
    const Case cases[] = {
        {"every piece", 1000, {}, {{kChicTop, 0}, {kChicDress, 1}}, BuyResult::Ok, 400, 2},
        {"money for one piece only buys none",
         350,
         {},
         {{kChicTop, 0}, {kChicDress, 1}},
         BuyResult::NotEnoughMoney,
         0,
         0},
        {"an owned piece is not charged",
         1000,
         {{kChicTop, 0}},
         {{kChicTop, 0}, {kChicDress, 1}},
         BuyResult::Ok,
         300,
         1},
        {"owned in another style is charged", 1000, {{kChicTop, 1}}, {{kChicTop, 0}}, BuyResult::Ok, 100, 1},
        {"everything owned", 1000, {{kChicTop, 0}}, {{kChicTop, 0}}, BuyResult::AlreadyOwned, 0, 0},
        {"nothing chosen", 1000, {}, {}, BuyResult::AlreadyOwned, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dbPath());
        auto dm = managerInShop(kParis, kChic);
        // Taken at price 0, so the player's first 1000 is untouched and the next line can work out
        // the start balance from it.
        for (const OutfitPiece& o : c.owned) ASSERT_EQ(dm->userBoughtItem(o.itemIndex, o.style, 0, -1), 0);
        dm->giveUserMoney(c.startMoney - 1000);
        // The price does not depend on the balance: the player with 350 is still told 400,
        // although paid ends as 0. In the other cases the price and the amount paid agree.
        EXPECT_EQ(dm->outfitPrice(c.outfit), c.expected == BuyResult::NotEnoughMoney ? 400 : c.paid);
        PurchaseOutcome out = dm->buyOutfit(c.outfit);
        EXPECT_EQ(buyResultName(out.result), std::string(buyResultName(c.expected)));
        EXPECT_EQ(out.paid, c.paid);
        EXPECT_EQ(out.itemsBought, c.bought);
        EXPECT_EQ(dm->getThePlayer()->money, c.startMoney - c.paid);
        EXPECT_EQ(count("playerItems"), static_cast<int>(c.owned.size()) + c.bought);
        EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(c.startMoney - c.paid));
    }
}

// A child process opens the save, starts a purchase and is killed (_exit) just before its Nth
// statement runs, for every N up to the purchase's end. The save it leaves holds the whole
// purchase or none of it.
TEST_F(DataTest, PurchaseKilledAtEveryStatementLeavesAllOrNothing) {
    struct Scenario {
        const char* what;
        std::function<void(DataManager&)> prepare;  // the save before the purchase
        std::function<bool(DataManager&)> purchase;
        const char* whole;  // money|owned rows|vouchers|complete challenges once bought
    };
    // The expected strings follow from 1000: 1000 - 100 + 10 = 910 with the voucher gone, 1000 -
    // 150 + 20 = 870, and 1000 - (100 + 150 + 300) = 450.
    const Scenario scenarios[] = {
        {"voucher and a buy-item challenge",
         [](DataManager& dm) {
             dm.addVoucherForShop(dm.getCurrentShop());
             Challenge c = challengeOfType(kChallengeBuyItem, "Chic_Top", 2);
             dm.userStartedChallenge(&c);
         },
         [](DataManager& dm) { return dm.buyShelfItem(kChicTop, 2, false).ok(); }, "910|1|0|1"},
        {"sale with two challenges",
         [](DataManager& dm) {
             Challenge buy = challengeOfType(kChallengeBuyItem, "Chic_Dress", 1);
             Challenge sale = challengeOfType(kChallengeBuySaleItem);
             dm.userStartedChallenge(&buy);
             dm.userStartedChallenge(&sale);
         },
         [](DataManager& dm) { return dm.buyShelfItem(kChicDress, 1, true).ok(); }, "870|1|0|2"},
        {"an outfit of three pieces", nullptr,
         [](DataManager& dm) {
             return dm.buyOutfit({{kChicTop, 0}, {kChicTop2, 1}, {kChicDress, 2}}).ok();
         },
         "450|3|0|0"},
    };
    // Packs the four facts a purchase can change into one string, so a half-written save differs
    // from both the before and the after value.
    auto state = [this] {
        return scalar(
            "SELECT (SELECT money FROM players) || '|' || (SELECT count(*) FROM playerItems) || '|' "
            "|| (SELECT count(*) FROM vouchers) || '|' || (SELECT count(*) FROM challenges WHERE "
            "complete=1)");
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        auto fresh = [&] {
            // SQLite may leave its write-ahead files beside the database when a process is killed.
            // They belong to the old save and must go with it.
            for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath() + side);
            // Local to the lambda, so the parent does not keep it across the fork: an SQLite
            // connection must not be carried into a child process.
            auto dm = managerInShop(kParis, kChic);
            if (s.prepare) s.prepare(*dm);
        };
        fresh();
        const std::string before = state();
        std::string after;
        int kills = 0;
        // The bound only stops a runaway loop. Normally the break ends it, and if that were never
        // reached, the empty "after" would fail the comparison below.
        for (int n = 1; n < 200; ++n) {
            fresh();
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child opens its own connection, then chooses the city and the shop again,
                // since the purchase works on the current shop.
                auto dm = manager();
                dm->loadPlayer();
                dm->userChoseCity(kParis);
                dm->userChoseShop(kChic);
                // Static because the trace callback is a plain C function pointer, so the lambda
                // cannot capture a local.
                static int statementsLeft;
                // Set after the loading is done, so n counts the purchase's statements and not
                // those of the set-up.
                statementsLeft = n;
                // SQLite calls back as a statement starts to run, so leaving from inside the
                // callback stops before that statement has any effect.
                sqlite3_trace_v2(
                    dm->getDatabase()->nativeHandle(), SQLITE_TRACE_STMT,
                    [](unsigned, void*, void*, void* sql) {
                        // Statements a trigger runs come as "-- ..." comments: not the game's own.
                        if (static_cast<const char*>(sql)[0] != '-' && --statementsLeft == 0) _exit(3);
                        return 0;
                    },
                    nullptr);
                // _exit skips destructors and exit handlers, so the child neither finishes the
                // test run nor flushes output buffered by the parent. The codes are 3 for killed,
                // 0 for bought and 1 for refused.
                _exit(s.purchase(*dm) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // A child that died from a signal, as in a crash, has no exit code to read.
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            // A refusal would end the loop as if the purchase had run through, so it is ruled out
            // first.
            ASSERT_NE(code, 1) << "the purchase was refused";
            // Read after the child is gone, when SQLite ignores or rolls back a transaction that
            // was not committed.
            const std::string left = state();
            if (code == 3) {
                ++kills;
                EXPECT_EQ(left, before) << "killed before statement " << n;
                continue;
            }
            after = left;  // ran to its end without reaching statement n
            break;
        }
        // Guards the test itself: if the trace never fired, the first child would run to its end
        // and no kill point would have been tried.
        EXPECT_GE(kills, 4) << "the purchase runs several statements";
        EXPECT_EQ(after, s.whole);
        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
    }
}
