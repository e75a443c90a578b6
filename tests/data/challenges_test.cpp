// Daily challenges: drawing a set, targets, progress, completion, the daily bonus and renewal.
#include <set>

#include "DataTestSupport.h"
#include "engine/Log.h"

namespace {
// Shops that ShippedWorldAlwaysDrawsAFullSet forbids as the seller of a buy challenge's item. The
// match is on the exact name, so shops with an ampersand are listed in both spellings.
const std::set<std::string> kAllExcluded = {"Gown Town",
                                            "Belle",
                                            "Glitz & Glam",
                                            "Glitz and Glam",
                                            "Hair & Happiness",
                                            "Hair and Happiness",
                                            "Red Carpet Mermaid",
                                            "Aloha Accessory",
                                            "Devilish Hairdresser",
                                            "Cutting Room",
                                            "Tinsel Town",
                                            "Party Central",
                                            "Princess Palace",
                                            "Let's Carnival"};
}

TEST_F(DataTest, NewSetHasFourDistinctTypesWorthTenWithTargetsInRange) {
    auto dm = managerInShop(0, 2);
    // Puts an item in the player's possession, so that the ownership check on buy challenges below
    // has something to catch.
    dm->userBoughtItem(0, 0, 0, -1);
    std::set<int> typesSeen;
    for (long seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        // Each seed gets a day of its own, so the update time checked at the end of the loop can
        // only come from this draw and not from an earlier one.
        clock->advance(86400);
        // Rotates through cities 1, 2, 0 and so on, so the rule against sending the player to the
        // city she is in gets tried from three places.
        dm->userChoseCity(static_cast<int>(seed % 3));
        const std::string here = dm->getCurrentCity()->name;
        dm->resetChallenges();
        const auto& set = dm->getStartedChallenges();
        ASSERT_EQ(set.size(), 4u);
        std::set<int> types;
        for (const auto& c : set) {
            types.insert(c->challengeType);
            typesSeen.insert(c->challengeType);
            EXPECT_EQ(c->reward, 10);
            EXPECT_FALSE(c->startViewed || c->complete || c->completeViewed);
            EXPECT_EQ(c->player, dm->getThePlayer());
            switch (c->challengeType) {
                case kChallengeBuyItem:
                    // Ownership is asked for the item and style together, so an owned item may
                    // still be drawn in another style.
                    EXPECT_FALSE(dm->doesUserOwnItemWithStyle(c->itemName, c->itemStyle));
                    EXPECT_GE(c->itemStyle, 0);
                    EXPECT_LT(c->itemStyle, 4);
                    EXPECT_NE(c->itemName, "Paris_belle_Item01");
                    EXPECT_NE(c->itemName, "Carnival_Item01");
                    EXPECT_FALSE(c->originCityName.empty());
                    break;
                case kChallengeCashDrop:
                    EXPECT_GE(c->cashDropTarget, 3);
                    EXPECT_LE(c->cashDropTarget, 9);
                    EXPECT_EQ(c->cashDropCurrent, 0);
                    break;
                case kChallengeVisitCity:
                    EXPECT_NE(c->cityNameToVisit, here);
                    break;
                case kChallengeVisitShop:
                    EXPECT_TRUE(c->shopNameToVisit == "Belle" || c->shopNameToVisit == "Chic Boutique" ||
                                c->shopNameToVisit == "Sneaker Stop" || c->shopNameToVisit == "Aloha Wear")
                        << c->shopNameToVisit;
                    break;
                case kChallengePhotographOutfit:
                    // Multiples of 5 from 120 to 195 leave sixteen possible targets.
                    EXPECT_EQ(c->outfitCostToPhotograph % 5, 0);
                    EXPECT_GE(c->outfitCostToPhotograph, 120);
                    EXPECT_LE(c->outfitCostToPhotograph, 195);
                    break;
                case kChallengeCompleteJob:
                    EXPECT_EQ(c->jobNameToComplete, "Cafe Job");
                    break;
            }
        }
        EXPECT_EQ(types.size(), 4u);
        EXPECT_EQ(dm->getThePlayer()->lastChallengeUpdateTime, clock->nowSeconds());
        // Still four rows after every draw: a new set replaces the old rows in the save. Were they
        // kept, the second seed would already find eight.
        EXPECT_EQ(count("challenges"), 4);
    }
    // One type more than the switch has cases for. The type without a case gets only the checks
    // made ahead of the switch, so a type added later passes there unnoticed but fails this count.
    EXPECT_EQ(typesSeen.size(), 7u);
}

TEST_F(DataTest, BuyChallengeIsRejectedForAnItemWithItsOwnShopSheet) {
    auto dm = managerInShop(0, 2);
    DataManagerHooks hooks;
    // Answers that a shop sheet exists for Chic_Top alone, so the other items stay open to the
    // draw. The hook replaces a real file lookup, and the test needs no such file.
    hooks.resourceExists = [](const std::string& name) {
        return name == "Chic_Top_Spritesheet_shop.pvr.ccz";
    };
    dm->setHooks(hooks);
    for (long seed = 1; seed <= 100; ++seed) {
        srand48(seed);
        Challenge c;
        c.challengeType = kChallengeBuyItem;
        // A rejected draw is a valid outcome here; only a draw that was accepted must not name the
        // item.
        if (dm->populateChallengeForType(&c)) {
            EXPECT_NE(c.itemName, "Chic_Top");
        }
    }
}

TEST_F(DataTest, DrawsWithNoCandidatesAreRejectedNotCrashed) {
    // One city, no job shop, no regular shop outside the excluded names.
    std::string world =
        "<plist><dict><key>cities</key><array><dict><key>name</key><string>Solo</string>"
        "<key>streetBkrdGraphic</key><string>s.png</string><key>musicfile</key><string>solo</string>"
        "<key>cityShops</key><array><dict><key>name</key><string>Belle</string><key>background</key>"
        "<string>b</string><key>graphic</key><string>g</string><key>shopItems</key><array><dict><key>name</"
        "key>"
        "<string>B1</string><key>type</key><string>4</string><key>buyCost</key><string>5</string></dict>"
        "</array></dict></array></dict></array></dict></plist>";
    writeFile(dir + "/World_solo.txt", world);
    auto dm = manager(false);
    ASSERT_TRUE(dm->loadWorld(dir + "/World_solo.txt"));
    dm->createPlayer("Ann", 0, 0);
    // Each type is asked for directly, so a rejection shows as false here rather than being hidden
    // by resetChallenges() settling on another type.
    for (int type : {kChallengeBuyItem, kChallengeVisitCity, kChallengeCompleteJob}) {
        Challenge c;
        c.challengeType = type;
        EXPECT_FALSE(dm->populateChallengeForType(&c)) << type;
    }
    for (long seed = 1; seed <= 30; ++seed) {
        srand48(seed);
        dm->resetChallenges();
        std::set<int> types;
        for (const auto& c : dm->getStartedChallenges()) types.insert(c->challengeType);
        EXPECT_EQ(types.size(), dm->getStartedChallenges().size());
        // The three types rejected above leave four of the seven that the small world can draw. A
        // set may therefore fall short of four, but it must hold at least three and repeat none.
        EXPECT_GE(types.size(), 3u);
    }
}

TEST_F(DataTest, CashPickupsCompleteTheCashChallengeOnce) {
    auto dm = managerInShop(0, 2);
    EXPECT_FALSE(dm->userIncrementedCashDropChallenge());  // no set yet
    Challenge offer;                                       // a caller's own record: the set keeps a copy
    offer.challengeType = kChallengeCashDrop;
    offer.cashDropTarget = 3;
    offer.reward = 10;
    EXPECT_TRUE(dm->userStartedChallenge(&offer));
    ASSERT_EQ(dm->getStartedChallenges().size(), 1u);
    // The set owns this record. The pointer serves to watch the stored copy change, because later
    // progress never shows in offer.
    Challenge* cash = dm->getStartedChallenges()[0].get();
    EXPECT_NE(cash, &offer);
    EXPECT_EQ(cash->pk, 1);
    EXPECT_FALSE(dm->userIncrementedCashDropChallenge());
    EXPECT_FALSE(dm->userIncrementedCashDropChallenge());
    // Progress is written at each pickup and not just on completion: two of three are in the save
    // already.
    EXPECT_EQ(scalar("SELECT cashDropCurrent FROM challenges"), "2");
    // The third pickup reaches the target of 3, so this call alone answers true and pays the
    // reward: 1000 + 10 = 1010.
    EXPECT_TRUE(dm->userIncrementedCashDropChallenge());
    EXPECT_TRUE(cash->complete);
    EXPECT_EQ(dm->getThePlayer()->money, 1010);
    EXPECT_EQ(scalar("SELECT complete || ',' || cashDropCurrent FROM challenges"), "1,3");
    EXPECT_EQ(scalar("SELECT money FROM players"), "1010");
    EXPECT_FALSE(dm->userIncrementedCashDropChallenge());  // afterwards nothing changes
    EXPECT_EQ(cash->cashDropCurrent, 3);
    EXPECT_EQ(dm->getThePlayer()->money, 1010);
}

TEST_F(DataTest, CompletionViewingAndTheDailyBonus) {
    auto dm = managerInShop(0, 2);
    dm->resetChallenges();
    const auto& set = dm->getStartedChallenges();
    Challenge probe;
    probe.challengeType = set[3]->challengeType;  // matched by type, not by identity
    dm->userViewedChallenge(&probe);
    EXPECT_TRUE(set[3]->startViewed);
    EXPECT_EQ(scalar("SELECT startViewed FROM challenges WHERE pk=" + std::to_string(set[3]->pk)), "1");
    // Four rewards of 10 on top of the starting 1000 give 1040.
    for (const auto& c : set) dm->userFinishedChallenge(c.get());
    EXPECT_EQ(dm->getThePlayer()->money, 1040);
    // A type that no drawn challenge has, so the lookup by type finds nothing and the money must
    // stay at 1040.
    probe.challengeType = 99;
    dm->userFinishedChallenge(&probe);  // not in the set: nothing
    EXPECT_EQ(dm->getThePlayer()->money, 1040);
    // Pays the daily bonus of 20 on top of the four rewards: 1040 + 20 = 1060. By now all four
    // rows must be marked both complete and viewed.
    dm->userViewedDailyMissionCompletion();
    EXPECT_EQ(dm->getThePlayer()->money, 1060);
    EXPECT_EQ(scalar("SELECT money FROM players"), "1060");
    EXPECT_EQ(scalar("SELECT sum(completeViewed) || ',' || sum(complete) FROM challenges"), "4,4");
    dm->removeAllChallenges();
    EXPECT_TRUE(dm->getStartedChallenges().empty());
    EXPECT_EQ(count("challenges"), 0);
}

TEST_F(DataTest, RenewalRule) {
    auto dm = managerInShop(0, 2);
    struct Case {
        const char* what;
        double at;  // seconds after the epoch of the fixture clock
        bool drawFirst;
        bool renew;
    };
    // The set is drawn at second 0 of a UTC day, so 86399 is the last second at which it still
    // holds and 86400 the first at which it is due for renewal.
    const Case cases[] = {
        {"a fresh player has none", 0, false, true},
        {"the same day", 3600, true, false},
        {"last second of the day", 86399, true, false},
        {"midnight UTC", 86400, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock->set(kEpoch);
        // The cases share one manager, so the set and its update time are cleared each time;
        // otherwise the set drawn for one case would decide the next.
        dm->removeAllChallenges();
        dm->getThePlayer()->lastChallengeUpdateTime = 0;
        if (c.drawFirst) dm->resetChallenges();  // drawn at 00:00
        clock->set(kEpoch + c.at);
        EXPECT_EQ(dm->challengesNeedRenewal(), c.renew);
    }
    // A set that lost a challenge is renewed.
    clock->set(kEpoch);
    dm->resetChallenges();
    // Only the set in memory is shortened, to three. The clock has not moved since the draw, so
    // the missing challenge alone must trigger the renewal.
    dm->getThePlayer()->startedChallenges.pop_back();
    EXPECT_TRUE(dm->challengesNeedRenewal());
}

TEST_F(DataTest, ShippedWorldAlwaysDrawsAFullSet) {
    // Replaces the fixture path set in SetUp, so loadWorld() without a name finds the world among
    // the game's own assets.
    engine::FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_SOURCE_DIR) + "/assets"});
    auto dm = manager(false);
    ASSERT_TRUE(dm->loadWorld()) << dm->worldLoadError();
    dm->createPlayer("Ann", 0, 0);
    DataManagerHooks hooks;
    // With no shop sheet reported for any item, none is turned down on that ground, and the result
    // does not depend on which graphics are present.
    hooks.resourceExists = [](const std::string&) { return false; };
    dm->setHooks(hooks);
    for (long seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        dm->userChoseCity(static_cast<int>(seed % dm->getCitiesForWorld().size()));
        dm->resetChallenges();
        std::set<int> types;
        for (const auto& c : dm->getStartedChallenges()) {
            types.insert(c->challengeType);
            // The type is counted before this skip, so the check for four distinct types still
            // covers the whole set.
            if (c->challengeType != kChallengeBuyItem) continue;
            // A buy challenge names the item and its city but not the shop, so the seller has to
            // be searched for. If several shops in that city sell the item, the last one found is
            // the one checked.
            const Shop* seller = nullptr;
            for (const auto& city : dm->getCitiesForWorld())
                if (city->name == c->originCityName)
                    for (const auto& shop : city->cityShops)
                        if (dm->findItemInShopWithName(c->itemName, shop.get())) seller = shop.get();
            ASSERT_NE(seller, nullptr) << c->itemName;
            EXPECT_EQ(seller->shoptype, kShopRegular);
            EXPECT_EQ(kAllExcluded.count(seller->name), 0u) << seller->name;
        }
        EXPECT_EQ(types.size(), 4u);
    }
}

// A reward is paid once: finishing a complete challenge again pays nothing, and the next day's
// set replacing the completed rows moves no money (the reward stays paid, the row goes).
TEST_F(DataTest, ARewardIsPaidOnceAndARenewalMovesNoMoney) {
    auto dm = managerInShop(0, 2);
    dm->resetChallenges();
    Challenge* done = dm->getStartedChallenges()[0].get();
    // Copied now because resetChallenges() replaces the set that owns the record; after that, done
    // must not be used.
    const int32_t pk = done->pk;
    ASSERT_TRUE(dm->userFinishedChallenge(done));
    EXPECT_EQ(dm->getThePlayer()->money, 1010);
    // Capturing starts after the first, paid call, so the message can only come from the second
    // one.
    engine::LogCapture log;
    EXPECT_FALSE(dm->userFinishedChallenge(done));
    EXPECT_TRUE(log.contains("is complete already; its reward is not paid again"));
    EXPECT_EQ(dm->getThePlayer()->money, 1010);

    clock->advance(86400);
    ASSERT_TRUE(dm->challengesNeedRenewal());
    dm->resetChallenges();
    EXPECT_EQ(dm->getThePlayer()->money, 1010);
    EXPECT_EQ(scalar("SELECT money FROM players"), "1010");
    // Besides the old row being gone, this requires that none of the four new rows has taken over
    // its key.
    EXPECT_EQ(scalar("SELECT count(*) FROM challenges WHERE pk=" + std::to_string(pk)), "0");
    // A sum over an empty table would be NULL and read "<null>", so "0" also shows that the new
    // rows are there, none of them complete.
    EXPECT_EQ(scalar("SELECT sum(complete) FROM challenges"), "0");
    // A second manager reads the player back from the file, which shows that the amount survives a
    // restart and is not just held in memory by dm.
    DataManager again(dbPath());
    ASSERT_TRUE(again.loadPlayer());
    EXPECT_EQ(again.getThePlayer()->money, 1010);
}
