// The player-state rules in tables of cases: buying, the outfit, jobs, vouchers, exclusives.
#include <vector>

#include "DataTestSupport.h"
#include "data/SettingsManager.h"
#include "engine/Log.h"

namespace {
// Indices in the fixture: Paris (0) / Chic Boutique (2) sells these.
constexpr int kParis = 0, kChic = 2;
// Positions in the shop's list. The shop has four items, so index 4 is the first one past the end.
constexpr int kChicTop = 0, kChicTop2 = 1, kChicDress = 2, kChicExclusive = 3;
}  // namespace

TEST_F(DataTest, BuyingRule) {
    // The answers expected are 0 for bought, -1 for too little money, -2 for owned in that style,
    // and kBuyNoSuchItem for a bad index or a negative price.
    struct Purchase {
        int item, style, price, colour;
        int expected;
    };
    struct Case {
        const char* what;
        int startMoney;
        std::vector<Purchase> purchases;
        int endMoney;
        size_t owned;
    };
    // The order of the checks matters where two refusals apply. With 50 left and the top owned in
    // style 0, buying it again at 100 answers -1 and not -2, so money is looked at first.
    const Case cases[] = {
        {"exact money leaves 0", 100, {{kChicTop, 0, 100, -1, 0}}, 0, 1},
        {"one dollar short", 99, {{kChicTop, 0, 100, -1, -1}}, 99, 0},
        {"second style of the same item",
         1000,
         {{kChicTop, 0, 100, -1, 0}, {kChicTop, 1, 100, -1, 0}},
         800,
         2},
        {"same style again", 1000, {{kChicTop, 2, 100, -1, 0}, {kChicTop, 2, 100, -1, -2}}, 900, 1},
        {"short of money wins over owned", 50, {{kChicTop, 0, 0, -1, 0}, {kChicTop, 0, 100, -1, -1}}, 50, 1},
        {"price 0 still adds the item", 0, {{kChicDress, 3, 0, -1, 0}}, 0, 1},
        {"the price paid, not the list price", 1000, {{kChicDress, 0, 150, -1, 0}}, 850, 1},
        {"index past the shop", 1000, {{4, 0, 10, -1, DataManager::kBuyNoSuchItem}}, 1000, 0},
        {"negative index", 1000, {{-1, 0, 10, -1, DataManager::kBuyNoSuchItem}}, 1000, 0},
        {"negative price", 1000, {{kChicTop, 0, -10, -1, DataManager::kBuyNoSuchItem}}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stores are reset for each case: the save file, and the spent counter that lives in
        // the user defaults.
        std::filesystem::remove(dbPath());
        engine::UserDefaults::getInstance().remove(SettingsManager::kMoneySpentKey);
        SettingsManager settings;
        auto dm = managerInShop(kParis, kChic);
        dm->setSettingsManager(&settings);
        // A new player holds 1000, so this brings the balance to startMoney: for 99 it adds -901.
        dm->giveUserMoney(c.startMoney - 1000);
        int spent = 0;
        for (const Purchase& p : c.purchases) {
            // The caller names the price and it is charged as given: the dress goes for 150 here,
            // though its list price is 300.
            EXPECT_EQ(dm->userBoughtItem(p.item, p.style, p.price, p.colour), p.expected);
            // Refused purchases must not reach the counter, so only those answered with 0 are
            // summed.
            if (p.expected == 0) spent += p.price;
        }
        EXPECT_EQ(dm->getThePlayer()->money, c.endMoney);
        EXPECT_EQ(dm->getBoughtItems().size(), c.owned);
        EXPECT_EQ(count("playerItems"), static_cast<int>(c.owned));
        EXPECT_EQ(scalar("SELECT money FROM players"), std::to_string(c.endMoney));
        EXPECT_EQ(settings.getMoneySpentUserDefaults(), spent);
        EXPECT_TRUE(dm->getWearingItems().empty());  // buying does not dress
    }
}

TEST_F(DataTest, BoughtItemCarriesThePurchase) {
    auto dm = managerInShop(kParis, kChic);
    // Moves the clock on from the time the player was made, so the purchase time has to come from
    // the purchase itself.
    clock->advance(42);
    ASSERT_EQ(dm->userBoughtItem(kChicDress, 3, 250, 0x00AABB), 0);
    const Item& owned = *dm->getBoughtItems()[0];
    EXPECT_EQ(owned.name, "Chic_Dress");
    EXPECT_EQ(owned.type, kItemDress);
    EXPECT_EQ(owned.buyCost, 250);
    EXPECT_EQ(owned.boughtStyle, 3);
    EXPECT_EQ(owned.boughtTime, static_cast<int32_t>(kEpoch) + 42);
    EXPECT_EQ(owned.colour, 0x00AABB);
    EXPECT_EQ(owned.player, dm->getThePlayer());
    // The first player has key 1, a bought item is not worn, and 0x00AABB is 43707 in decimal.
    EXPECT_EQ(scalar("SELECT playerKey || ',' || isWorn || ',' || colour FROM playerItems"), "1,0,43707");
    // Answers the style that is owned, not a yes or no. Style 0 is a real answer, so a caller has
    // to compare with -1.
    EXPECT_EQ(dm->doesUserOwnItemInAnyStyle("Chic_Dress"), 3);
    EXPECT_EQ(dm->doesUserOwnItemInAnyStyle("Chic_Top"), -1);
    EXPECT_TRUE(dm->doesUserOwnItemWithStyle("Chic_Dress", 3));
    EXPECT_FALSE(dm->doesUserOwnItemWithStyle("Chic_Dress", 2));
    EXPECT_FALSE(dm->doesUserOwnItemWithStyle("chic_dress", 3));  // case-sensitive
}

TEST_F(DataTest, BuyingWithoutAShopOrPlayerIsRefused) {
    auto dm = manager();
    EXPECT_EQ(dm->userBoughtItem(0, 0, 0, -1), DataManager::kBuyNoSuchItem);  // no player
    dm->createPlayer("Ann", 0, 0);
    EXPECT_EQ(dm->userBoughtItem(0, 0, 0, -1), DataManager::kBuyNoSuchItem);  // no shop chosen
    // A city index outside the list answers null and leaves the current city alone.
    EXPECT_EQ(dm->userChoseCity(3), nullptr);
    EXPECT_EQ(dm->getCurrentCity()->name, "Newyork");  // unchanged
    EXPECT_EQ(dm->userChoseShop(9), nullptr);
}

TEST_F(DataTest, OutfitRule) {
    // Owned list in the fixture shop, in this order.
    struct Owned {
        int item, style;
    };
    // The steps name items by their place in this list: 0 is Chic_Top in style 1, 1 is the same
    // top in style 2, 2 is Chic_Top2 and 3 is the dress.
    const std::vector<Owned> owned = {{kChicTop, 1}, {kChicTop, 2}, {kChicTop2, 0}, {kChicDress, 0}};
    enum Op { Add, RemoveItem, RemoveType };
    struct Step {
        Op op;
        // An index into the owned list for Add and RemoveItem, but a category number for
        // RemoveType.
        int arg;
        bool expected;  // for Add and RemoveItem
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> worn;  // "name/style" in outfit order
    };
    // An outfit holds one item of a category, so adding a top replaces the top worn before.
    // Removing goes by item and ignores the style: with style 2 worn, removing owned entry 0,
    // which is style 1, still takes it off.
    const Case cases[] = {
        {"wear one", {{Add, 0, true}}, {"Chic_Top/1"}},
        {"a second top takes off the first", {{Add, 0, true}, {Add, 2, true}}, {"Chic_Top2/0"}},
        {"another style replaces", {{Add, 0, true}, {Add, 1, true}}, {"Chic_Top/2"}},
        {"the same style again answers false", {{Add, 0, true}, {Add, 0, false}}, {"Chic_Top/1"}},
        {"categories stack", {{Add, 0, true}, {Add, 3, true}}, {"Chic_Top/1", "Chic_Dress/0"}},
        {"remove by type", {{Add, 0, true}, {Add, 3, true}, {RemoveType, kItemTop, true}}, {"Chic_Dress/0"}},
        {"remove by item, any style",
         {{Add, 1, true}, {Add, 3, true}, {RemoveItem, 0, true}},
         {"Chic_Dress/0"}},
        {"remove past the end", {{Add, 0, true}, {RemoveItem, 4, false}}, {"Chic_Top/1"}},
        {"add past the end", {{Add, 4, false}, {Add, -1, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dbPath());
        auto dm = managerInShop(kParis, kChic);
        // The price is 0 so that money plays no part, and the order of buying fixes the indices
        // used by the steps.
        for (const Owned& o : owned) ASSERT_EQ(dm->userBoughtItem(o.item, o.style, 0, -1), 0);
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Add:
                    EXPECT_EQ(dm->addItemToOutfit(s.arg), s.expected);
                    break;
                case RemoveItem:
                    EXPECT_EQ(dm->removeItemFromOutfit(s.arg), s.expected);
                    break;
                case RemoveType:
                    // Gives no answer to check, so the step's expected value is unused and the
                    // final outfit shows the effect.
                    dm->removeItemsOfType(s.arg);
                    break;
            }
        }
        std::vector<std::string> worn;
        for (const auto& item : dm->getWearingItems())
            worn.push_back(item->name + "/" + std::to_string(item->boughtStyle));
        // The order of dressing is part of the result.
        EXPECT_EQ(worn, c.worn);
        // Worn items have rows of their own. Dressing and undressing change that table, while the
        // four owned rows stay.
        EXPECT_EQ(count("wearingItems"), static_cast<int>(c.worn.size()));
        EXPECT_EQ(count("playerItems"), 4);
        for (const std::string& w : c.worn) {
            // Splits "Chic_Top/1" at the slash into the name and style 1, the two values the
            // lookup needs.
            std::string name = w.substr(0, w.find('/'));
            EXPECT_TRUE(dm->checkIfWearingItem(name, std::stoi(w.substr(w.find('/') + 1))));
        }
    }
}

TEST_F(DataTest, WornCopyIsASeparateRecordWithTheSamePurchase) {
    auto dm = managerInShop(kParis, kChic);
    // The price 123 and colour 77 are unlike any default, so a field that was not carried over
    // would show.
    ASSERT_EQ(dm->userBoughtItem(kChicDress, 2, 123, 77), 0);
    ASSERT_TRUE(dm->addItemToOutfit(0));
    const Item& owned = *dm->getBoughtItems()[0];
    const Item& worn = *dm->getWearingItems()[0];
    // Two objects, so changing the worn record leaves the owned one as it is.
    EXPECT_NE(&owned, &worn);
    EXPECT_EQ(worn.name, owned.name);
    EXPECT_EQ(worn.buyCost, 123);
    EXPECT_EQ(worn.type, owned.type);
    EXPECT_EQ(worn.boughtStyle, 2);
    EXPECT_EQ(worn.boughtTime, owned.boughtTime);
    EXPECT_EQ(worn.colour, 77);
    EXPECT_EQ(worn.player, dm->getThePlayer());
}

namespace {
// Collects what the manager sends through its hooks, so the tests can check notifications without
// a device.
struct Notices {
    std::vector<std::string> posted;
    std::vector<int32_t> cancelled;
};

// The hooks keep a reference to n, so it must outlive the manager that uses them. The tests
// declare it first for that reason.
DataManagerHooks recordingHooks(Notices& n) {
    DataManagerHooks hooks;
    hooks.postNotification = [&n](const std::string& title, const std::string& text,
                                  const std::string& action, int32_t delay, int32_t id) {
        n.posted.push_back(title + "|" + text + "|" + action + "|" + std::to_string(delay) + "|" +
                           std::to_string(id));
    };
    hooks.cancelNotification = [&n](int32_t id) { n.cancelled.push_back(id); };
    // The angle brackets mark a text that went through this hook: "<OK>" shows that the key "OK"
    // was looked up and not posted as it stands.
    hooks.localise = [](const std::string& key) { return "<" + key + ">"; };
    return hooks;
}

// Builds an offer from the shop's own pay and shift length. The caller supplies the time, so the
// offer follows the test clock.
Job offerFor(const Shop& shop, int32_t now) {
    Job offer;
    offer.shopName = shop.name;
    offer.wage = shop.salary;
    offer.startTime = now;
    offer.endTime = now + shop.shifttime;
    return offer;
}
}  // namespace

TEST_F(DataTest, JobRule) {
    enum Op { Start, Finish, Quit, Wait };
    struct Step {
        Op op;
        int arg;       // Wait: seconds
        // 0 means started and -1 a shift still running. -2 covers both a shift that is over but
        // not yet finished by the player, and a start less than 86,400 seconds after the last one.
        int expected;  // Start: the answer
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int endMoney;
        size_t jobs;
    };
    // The day is measured from the start of the last shift, not from its end. That is why the
    // second wait is 86,399 - 3,600: together with the shift it comes to one second short of the
    // limit. Quitting a running shift lifts the wait.
    const Case cases[] = {
        {"start", {{Start, 0, 0}}, 1000, 1},
        {"already working", {{Start, 0, 0}, {Wait, 100, 0}, {Start, 0, -1}}, 1000, 1},
        {"finished shift still occupies until finished",
         {{Start, 0, 0}, {Wait, 3600, 0}, {Start, 0, -2}},
         1000,
         1},
        {"86,399 s after the start",
         {{Start, 0, 0}, {Wait, 3600, 0}, {Finish, 0, 0}, {Wait, 86399 - 3600, 0}, {Start, 0, -2}},
         1050,
         0},
        {"86,400 s after the start",
         {{Start, 0, 0}, {Wait, 3600, 0}, {Finish, 0, 0}, {Wait, 86400 - 3600, 0}, {Start, 0, 0}},
         1050,
         1},
        {"quit frees at once, no wage", {{Start, 0, 0}, {Wait, 10, 0}, {Quit, 0, 0}, {Start, 0, 0}}, 1000, 1},
        {"finish pays once", {{Start, 0, 0}, {Wait, 3600, 0}, {Finish, 0, 0}, {Finish, 0, 0}}, 1050, 0},
        {"finish without a job", {{Finish, 0, 0}, {Quit, 0, 0}}, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dbPath());
        // The clock is shared by the cases and the previous one moved it on, so it is set back
        // before the player is made.
        clock->set(kEpoch);
        Notices notices;
        auto dm = managerInShop(1, 0);
        dm->setHooks(recordingHooks(notices));
        const Shop& cafe = *dm->getCurrentShop();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Start: {
                    // Made when the step runs, so its times include the waits before it.
                    Job offer = offerFor(cafe, clock->nowSeconds());
                    EXPECT_EQ(dm->userStartedJob(&offer), s.expected);
                    break;
                }
                case Finish:
                    // False ends the shift with its wage, and true in the step below quits it.
                    // With no job listed both change nothing, which is why finishing twice pays
                    // once: 1000 + 50.
                    dm->userFinishedJob(false);
                    break;
                case Quit:
                    dm->userFinishedJob(true);
                    break;
                case Wait:
                    clock->advance(s.arg);
                    break;
            }
        }
        EXPECT_EQ(dm->getThePlayer()->money, c.endMoney);
        EXPECT_EQ(dm->getStartedJobs().size(), c.jobs);
        EXPECT_EQ(count("jobs"), static_cast<int>(c.jobs));
    }
}

TEST_F(DataTest, JobNotificationsAndWorkingTime) {
    Notices notices;
    auto dm = managerInShop(1, 0);
    dm->setHooks(recordingHooks(notices));
    const int32_t t0 = clock->nowSeconds();
    EXPECT_EQ(dm->isPlayerWorkingNow(), -1);
    Job offer = offerFor(*dm->getCurrentShop(), t0);
    ASSERT_EQ(dm->userStartedJob(&offer), 0);
    ASSERT_EQ(notices.posted.size(), 1u);
    // The fields are title, text, action, delay and id. The delay is the length of the shift, and
    // the id is its end time, which is also what is cancelled later.
    EXPECT_EQ(notices.posted[0],
              "<FB_DefaultPublish_Name>|<Work_Finished>|<OK>|3600|" + std::to_string(t0 + 3600));
    EXPECT_EQ(dm->getThePlayer()->lastJobTime, t0);
    EXPECT_EQ(scalar("SELECT lastJobTime FROM players"), std::to_string(t0));
    EXPECT_EQ(dm->getCurrentJob()->shopName, "Cafe Job");
    // While a shift runs the answer is its end time, otherwise -1.
    EXPECT_EQ(dm->isPlayerWorkingNow(), t0 + 3600);
    clock->advance(3599);
    EXPECT_EQ(dm->isPlayerWorkingNow(), t0 + 3600);
    // Reaches the end time exactly. The end is exclusive: at 3599 seconds the player still works,
    // at 3600 no longer.
    clock->advance(1);
    EXPECT_EQ(dm->isPlayerWorkingNow(), -1);  // over, though still listed
    EXPECT_EQ(dm->getCurrentJob()->endTime, t0 + 3600);

    // The shift has run to its end: quitting it now pays it, and keeps its start as the last.
    dm->userFinishedJob(true);
    EXPECT_EQ(notices.cancelled, std::vector<int32_t>{t0 + 3600});
    EXPECT_EQ(dm->getThePlayer()->lastJobTime, t0);
    EXPECT_EQ(dm->getThePlayer()->money, 1050);
    EXPECT_EQ(scalar("SELECT money || ',' || lastJobTime FROM players"), "1050," + std::to_string(t0));

    // A running shift quit: lastJobTime 0 is in the save at once, with the job gone.
    clock->advance(86400);
    Job next = offer;
    next.startTime = t0 + 90000;
    next.endTime = next.startTime + 3600;
    ASSERT_EQ(dm->userStartedJob(&next), 0);
    // No time has passed since the start, so this is a real quit: no wage is paid and the last job
    // time goes back to 0, which lets the player start again at once.
    dm->userFinishedJob(true);
    EXPECT_EQ(dm->getThePlayer()->lastJobTime, 0);
    EXPECT_EQ(scalar("SELECT lastJobTime FROM players"), "0");
    EXPECT_EQ(count("jobs"), 0);
    EXPECT_EQ(dm->getThePlayer()->money, 1050);
}

TEST_F(DataTest, VoucherRule) {
    auto dm = managerInShop(kParis, kChic);
    Shop* chic = dm->getCurrentShop();
    // Belle is the first shop of the city, and it serves as the second shop beside the current
    // one.
    Shop* belle = dm->getShopsForCurrentCity()[0].get();
    struct Case {
        const char* what;
        bool add;
        Shop* shop;
        std::vector<std::string> held;
    };
    // The cases share one manager and build on each other, so their order matters. "remove" leaves
    // Belle because the case before it added her, and the last two leave the list unchanged.
    const Case cases[] = {
        {"add", true, chic, {"Chic Boutique"}},
        {"add again changes nothing", true, chic, {"Chic Boutique"}},
        {"another shop", true, belle, {"Chic Boutique", "Belle"}},
        {"remove", false, chic, {"Belle"}},
        {"remove one not held", false, chic, {"Belle"}},
        {"no shop", true, nullptr, {"Belle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null shop is passed to the add call on purpose and must add nothing.
        c.add ? dm->addVoucherForShop(c.shop) : dm->removeVoucherForShop(c.shop);
        std::vector<std::string> held;
        for (const auto& v : dm->getVouchers()) held.push_back(v->shopName);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(count("vouchers"), static_cast<int>(c.held.size()));
    }
    // Checks the state left by the last case: Belle is held, Chic Boutique is not, and a null shop
    // answers false.
    EXPECT_TRUE(dm->ownVoucherForShop(belle));
    EXPECT_FALSE(dm->ownVoucherForShop(chic));
    EXPECT_FALSE(dm->ownVoucherForShop(nullptr));
}

TEST_F(DataTest, ExclusiveRule) {
    struct Case {
        const char* what;
        std::vector<int> owned;  // Chic Boutique item indices
        bool available;
    };
    // The collection is the top and the dress, and both are needed. An exclusive the player
    // already owns is found as well, even with no member owned.
    const Case cases[] = {
        {"nothing owned", {}, false},
        {"one of two members", {kChicTop}, false},
        {"the other member", {kChicDress}, false},
        {"both members", {kChicTop, kChicDress}, true},
        {"the exclusive itself", {kChicExclusive}, true},
        {"an unrelated item", {kChicTop2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dbPath());
        auto dm = managerInShop(kParis, kChic);
        // Bought for nothing in style 1, so neither the money nor the choice of style decides the
        // outcome.
        for (int i : c.owned) ASSERT_EQ(dm->userBoughtItem(i, 1, 0, -1), 0);
        Item* found = dm->findAvailableExclusiveItemInShop(dm->getCurrentShop());
        EXPECT_EQ(found != nullptr, c.available);
        if (found) {
            EXPECT_EQ(found->name, "Chic_Exclusive");
        }
    }
    // This manager has not loaded a player. Neither the first shop of the first city nor a null
    // shop gives it an exclusive.
    auto dm = manager();
    EXPECT_EQ(dm->findAvailableExclusiveItemInShop(dm->getCitiesForWorld()[0]->cityShops[0].get()), nullptr);
    EXPECT_EQ(dm->findAvailableExclusiveItemInShop(nullptr), nullptr);
}

TEST_F(DataTest, PlayerFieldChangesAreWrittenAtOnce) {
    auto dm = manager();
    EXPECT_EQ(dm->createPlayer("Ann", 4, 16), 1);
    // A reference to the live player, so the later check of newCreate sees what the calls in
    // between have done.
    const Player& p = *dm->getThePlayer();
    EXPECT_EQ(p.money, 1000);
    EXPECT_EQ(p.lastVisitedCity, 2);
    EXPECT_TRUE(p.newCreate);
    EXPECT_EQ(
        scalar(
            "SELECT name || ',' || money || ',' || bodyType || ',' || lastVisitedCity || ',' || lastSpinTime "
            "|| ',' || seenParisPopup FROM players"),
        "Ann,1000,4,2,0,0");

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* column;
        std::string stored;
    };
    // The cases run in order on one player. 1000 + 25 gives 1025, adding INT32_MAX stops at
    // 2147483647 instead of overflowing, and taking that amount away leaves 0. The popup for city
    // 6 is stored in the seenParisPopup column and the one for city 7 in seenHawaiiPopup, both
    // with the value 10.
    const Case cases[] = {
        {"money", [&] { dm->giveUserMoney(25); }, "money", "1025"},
        {"money saturates", [&] { dm->giveUserMoney(INT32_MAX); }, "money", "2147483647"},
        {"money down", [&] { dm->giveUserMoney(-2147483647); }, "money", "0"},
        {"body type", [&] { dm->userSetBodyType(5); }, "bodyType", "5"},
        {"last city", [&] { dm->setLastVisitedCity(7); }, "lastVisitedCity", "7"},
        {"Tokyo popup", [&] { dm->userSeenCityPopup(6); }, "seenParisPopup", "10"},
        {"Rio popup", [&] { dm->userSeenCityPopup(7); }, "seenHawaiiPopup", "10"},
        {"wheel", [&] { dm->userSpanWheel(); }, "lastSpinTime", std::to_string(static_cast<int>(kEpoch))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Read from the save straight after the change, with no separate call to store it.
        EXPECT_EQ(scalar(std::string("SELECT ") + c.column + " FROM players"), c.stored);
    }

    // Another city index changes nothing but still writes: a field changed in memory lands.
    dm->getThePlayer()->bodyType = 2;
    dm->userSeenCityPopup(3);
    // The body type set in memory arrives together with the two popup values from the cases above,
    // so the call writes more than the field it is about.
    EXPECT_EQ(scalar("SELECT bodyType || ',' || seenParisPopup || ',' || seenHawaiiPopup FROM players"),
              "2,10,10");
    dm->updateLastPlayedVersion();
    // A new player carries this mark until the played version is updated.
    EXPECT_FALSE(p.newCreate);
}

TEST_F(DataTest, ClearPlayerDeletesEveryRowAndCancelsTheJobNotice) {
    Notices notices;
    auto dm = managerInShop(kParis, kChic);
    dm->setHooks(recordingHooks(notices));
    ASSERT_EQ(dm->userBoughtItem(kChicTop, 0, 0, -1), 0);
    // Wears the first item bought, so the player has rows in both item tables before the clearing.
    ASSERT_TRUE(dm->addItemToOutfit(0));
    dm->addVoucherForShop(dm->getCurrentShop());
    dm->resetChallenges();
    // The job needs a workplace, so the player moves from the Paris shop to Cafe Job before the
    // offer is made.
    dm->userChoseCity(1);
    Job offer = offerFor(*dm->userChoseShop(0), clock->nowSeconds());
    ASSERT_EQ(dm->userStartedJob(&offer), 0);
    // Opened just before the clearing, so the set-up's own messages stay out of it.
    engine::LogCapture log;
    dm->clearPlayer();
    EXPECT_EQ(dm->getThePlayer(), nullptr);
    for (const char* table : {"players", "playerItems", "wearingItems", "jobs", "vouchers", "challenges"})
        EXPECT_EQ(count(table), 0) << table;
    // The job's notice was posted under its end time, and the same number has to be used to
    // withdraw it.
    EXPECT_EQ(notices.cancelled, std::vector<int32_t>{offer.endTime});
    EXPECT_TRUE(log.contains("#DB_DB: Deleted player from db with pk 1, name: Ann"));
    EXPECT_TRUE(log.contains("#DB_DB: Deleted item from playerItems with pk 1, name: Chic_Top \n"));
    EXPECT_TRUE(dm->getBoughtItems().empty());
    dm->giveUserMoney(5);  // no player: nothing
    // A second manager on the same file checks the save itself: after the clearing there is no
    // player left to load.
    DataManager again(dbPath());
    EXPECT_FALSE(again.loadPlayer());
}

TEST_F(DataTest, AutoBuyAllItemsBuysEveryStyleOfEveryShopButJobShops) {
    auto dm = manager();
    dm->createPlayer("Dev", 0, 0);
    dm->autoBuyAllItems();
    // Belle 1x4, Carnival 1x4, Chic 4x4, Sneaker 2x4, Aloha 2x2; the job shop's listed item is not sold.
    EXPECT_EQ(dm->getBoughtItems().size(), 4u + 4u + 16u + 8u + 4u);
    EXPECT_EQ(count("playerItems"), 36);
    // The items are taken without charge, so the balance is still that of a new player.
    EXPECT_EQ(dm->getThePlayer()->money, 1000);
    // Going through the shops ends with Paris as the current city.
    EXPECT_EQ(dm->getCurrentCity()->name, "Paris");
    EXPECT_EQ(dm->doesUserOwnItemInAnyStyle("Ignored_Item"), -1);
}

TEST_F(DataTest, PrintPlayerLogsEveryList) {
    auto dm = managerInShop(kParis, kChic);
    ASSERT_EQ(dm->userBoughtItem(kChicTop, 3, 0, -1), 0);
    ASSERT_TRUE(dm->addItemToOutfit(0));
    dm->addVoucherForShop(dm->getCurrentShop());
    // Started after the set-up, because the whole list of lines is compared below and a message
    // from buying or dressing would make it fail.
    engine::LogCapture log;
    dm->printPlayer();
    // The text, the order and the tabs are all part of the check. A count comes first and its
    // entries follow indented, while an empty list has its count line alone.
    const std::vector<std::string> expected = {
        "\n\n#DATA_MAN_DB: Printing player:",
        "#DATA_MAN_DB: name: 'Ann', money: 1000, bodyType: 1",
        "#DATA_MAN_DB: lastCity: 2, lastSpinTime: 0, lastChallengeTime: 0, lastJobTime: 0",
        "#DATA_MAN_DB: newCreate: 1, seenTokyo: 0, seenRio: 0",
        "#DATA_MAN_DB: owns 1 items",
        "\t\t#DATA_MAN_DB: owned item: 'Chic_Top', style: 3",
        "#DATA_MAN_DB: wears 1 items",
        "\t\t#DATA_MAN_DB: worn item: 'Chic_Top', style: 3",
        "#DATA_MAN_DB: has 0 jobs",
        "#DATA_MAN_DB: has 1 vouchers",
        "\t\t#DATA_MAN_DB: shop name: 'Chic Boutique'",
        "#DATA_MAN_DB: has 0 challenges",
    };
    EXPECT_EQ(log.lines(), expected);
}
