// assets/World.txt: it reads, follows the game's rules, and exercises every rule the game has.
// Also the audit's world reader on broken input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "../support/TestNames.h"
#include "data/ItemPictures.h"
#include "data/ResourceAudit.h"

namespace {

// Loads the file once, on the first call, and keeps it for the rest of the run, so the raw
// pointers handed out by the finders below stay valid. A read error is therefore reported in
// whichever test calls this first, and later tests see the same incomplete world. EXPECT is used
// because the lambda returns a value.
const audit::World& world() {
    static const audit::World w = [] {
        audit::World loaded;
        std::string error;
        EXPECT_TRUE(audit::readWorld(TRENDORA_SOURCE_DIR "/assets/World.txt", loaded, error)) << error;
        return loaded;
    }();
    return w;
}

// Returns the first match in city order, or null. The city name is written only on a match, so a
// caller's string keeps its old value when the shop is not found. The pointer is borrowed from the
// cached world and must not be deleted.
const Shop* findShop(const std::string& name, std::string* city = nullptr) {
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->name == name) {
                if (city) *city = c->name;
                return s.get();
            }
    return nullptr;
}

// Searches the items that shops sell, not the members listed in collections. This lets the
// collection test use it to prove that a member is really on sale. As with findShop, the optional
// output is set only on a match.
const Item* findItem(const std::string& name, const Shop** shopOut = nullptr) {
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            for (const auto& i : s->shopItems)
                if (i->name == name) {
                    if (shopOut) *shopOut = s.get();
                    return i.get();
                }
    return nullptr;
}

// Visits items in file order: city, shop, item. A shop without items, such as a workplace, leads
// to no call, so tests that rely on the callback must also check that something was seen.
void forEachItem(const std::function<void(const City&, const Shop&, const Item&)>& f) {
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            for (const auto& i : s->shopItems) f(*c, *s, *i);
}

}  // namespace

TEST(WorldFile, FollowsTheGameRules) {
    // Runs the audit's own rule check on the real data and turns each problem into a separate
    // failure. The tests after this one pin particular contents that the game's code depends on.
    const auto problems = audit::checkWorld(world());
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(WorldFile, CitiesInTheirIndexOrderWithFiveToNineShops) {
    // The position is part of the rule, not just the set of names: Hollywood must be city 5 and
    // Tokyo city 6. Inserting or sorting cities in the world file breaks this.
    const std::vector<std::string> order = {"Paris", "Hawaii",    "Newyork", "Milan",
                                            "Xmas",  "Hollywood", "Tokyo",   "Rio"};
    // Must stop on a mismatch, since the loop below indexes the world's cities by the length of
    // the expected list.
    ASSERT_EQ(world().cities.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const City& city = *world().cities[i];
        EXPECT_EQ(city.name, order[i]);
        EXPECT_GE(city.cityShops.size(), 5u) << city.name;
        EXPECT_LE(city.cityShops.size(), 9u) << city.name;
    }
}

TEST(WorldFile, EveryShopTypeIsPresent) {
    std::set<int> types;
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops) types.insert(s->shoptype);
    // Comparing whole sets catches both directions: a type that no shop uses, and a type outside 0
    // to 5.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (const auto& c : world().cities) {
        // Stricter than the check above: a regular shop somewhere in the world is not enough, as
        // type 0 has to occur in this very city.
        const bool regular =
            std::any_of(c->cityShops.begin(), c->cityShops.end(), [](auto& s) { return s->shoptype == 0; });
        EXPECT_TRUE(regular) << c->name;
    }
}

TEST(WorldFile, JobShops) {
    // A set, so two workplaces in one city count once; the later minimum of three is about
    // different cities, not shops.
    std::set<std::string> cities;
    bool longShift = false;
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->shoptype == 1) {
                cities.insert(c->name);
                EXPECT_TRUE(s->shopItems.empty()) << s->name;
                EXPECT_GE(s->salary, 100) << s->name;
                EXPECT_LE(s->salary, 500) << s->name;
                // Latches: once a shift of 5400 s, which is 90 minutes, has been seen, later shops
                // cannot clear the flag.
                longShift = longShift || s->shifttime == 5400;
            }
    EXPECT_GE(cities.size(), 3u);
    EXPECT_TRUE(longShift) << "one job shift of 5400 s";
    std::string city;
    const auto* maid = findShop("Maid Cafe", &city);
    // The pointer is read further down, so a missing shop has to end the test here.
    ASSERT_NE(maid, nullptr);
    EXPECT_EQ(city, "Tokyo");
    EXPECT_EQ(maid->shoptype, 1);
}

TEST(WorldFile, TShirtDesignerSellsTheFourCutsAt40) {
    std::string city;
    // Stays null if no shop has type 2, which the ASSERT after the loop reports. With several such
    // shops the last one found would be the one checked.
    const Shop* shop = nullptr;
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->shoptype == 2) {
                shop = s.get();
                city = c->name;
            }
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(city, "Newyork");
    // The exact count is needed before the loop, which reads places 0 to 3 directly.
    ASSERT_EQ(shop->shopItems.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // The order counts too: place k must hold the name that the picture code gives for cut k,
        // so swapping two cuts in the data fails even though the same four are sold.
        EXPECT_EQ(shop->shopItems[k]->name, ItemPictures::tshirtCutItem(k));
        EXPECT_EQ(shop->shopItems[k]->buyCost, 40);
    }
}

TEST(WorldFile, FortuneShopInHawaiiWrapsAtLeastSevenItems) {
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->shoptype == 3) {
                EXPECT_EQ(c->name, "Hawaii");
                ASSERT_GE(s->shopItems.size(), 7u);  // the seventh comes round to box 1 again
                for (size_t k = 0; k < s->shopItems.size(); ++k) {
                    // Pads to two digits: k = 0 gives "01", k = 8 gives "09" and k = 9 gives "10".
                    // The names must run on from 01 in shop order without gaps. If there were no
                    // fortune shop this loop would check nothing, but EveryShopTypeIsPresent
                    // requires one.
                    const std::string number = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
                    EXPECT_EQ(s->shopItems[k]->name, "Hawaii_fortune_Item" + number);
                }
            }
}

TEST(WorldFile, DailyWheelsOfFifteen) {
    int wheels = 0;
    std::set<std::string> stems;
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->shoptype == 4) {
                ++wheels;
                EXPECT_EQ(s->shopItems.size(), 15u) << s->name;
                const std::string first = s->shopItems.front()->name;
                // Cuts the name at its last "_Item", so "Rio_wheel_rio_Item01" becomes
                // "Rio_wheel_rio". One item stands for its wheel here; the names of the other
                // fourteen are not compared with it.
                stems.insert(first.substr(0, first.rfind("_Item")));
            }
    EXPECT_GE(wheels, 2);
    // Both stems are required by name, so a wheel cannot be renamed in the data alone, even if the
    // number of wheels stays the same.
    EXPECT_TRUE(stems.count("Rio_wheel_rio"));
    EXPECT_TRUE(stems.count("Tokyo_zhuanpandian"));
}

TEST(WorldFile, OutfitBuilders) {
    std::string city;
    const auto* carnival = findShop("Carnival Dress", &city);
    ASSERT_NE(carnival, nullptr);
    EXPECT_EQ(city, "Rio");
    EXPECT_EQ(carnival->shoptype, 5);
    EXPECT_EQ(carnival->kimonoNumCategories, 6);
    // The scrolling skips places 3 and 4 of the shorts and 4 of the tops: the grid is five wide.
    EXPECT_GE(carnival->kimonoItemsPerCategory, 5);

    // The second builder is found by its type and not by its name: a type 5 shop other than the
    // Carnival Dress counts as the kimono shop and must be in Tokyo.
    const Shop* kimono = nullptr;
    for (const auto& c : world().cities)
        for (const auto& s : c->cityShops)
            if (s->shoptype == 5 && s->name != "Carnival Dress") {
                kimono = s.get();
                EXPECT_EQ(c->name, "Tokyo");
            }
    ASSERT_NE(kimono, nullptr);
    EXPECT_EQ(kimono->kimonoNumCategories, 4);
    // The first item sold must be the first of category 1, so putting another item before it in
    // the data fails.
    EXPECT_EQ(kimono->shopItems.front()->name, "Tokyo_kimono_Cat1_Item01");
    // Items the placement tables name exist in the builders.
    for (const char* name :
         {"Rio_carnivaldress_Cat1_Item01", "Rio_carnivaldress_Cat1_Item05", "Rio_carnivaldress_Cat6_Item02",
          "Tokyo_kimono_Cat4_Item01", "Tokyo_kimono_Cat4_Item04"})
        EXPECT_NE(findItem(name), nullptr) << name;
}

// Every shop the challenge rules name, and every item the picture rules single out, is in the
// shop its name stem implies with a type that suits its rule.
TEST(WorldFile, NamedShopsExist) {
    for (const char* name : {"Gown Town", "Belle", "Glitz & Glam", "Hair & Happiness", "Red Carpet Mermaid",
                             "Aloha Accessory", "Devilish Hairdresser", "Cutting Room", "Tinsel Town",
                             "Party Central", "Princess Palace", "Let's Carnival"}) {
        const auto* shop = findShop(name);
        // Ends the test at the first name that is absent, so names later in the list go unchecked
        // until that one is restored.
        ASSERT_NE(shop, nullptr) << name;
        EXPECT_EQ(shop->shoptype, 0) << name;
    }
}

// One expectation about the data: the item must exist, be sold in this shop, and have one of these
// types. The shop is given by its display name, not by the stem in the item's name.
struct SingledOut {
    const char* item;
    const char* shop;
    std::set<int> types;  // empty: any type
};

TEST(WorldFile, SingledOutItemsSitInTheirShopsWithFittingTypes) {
    // Types 2 to 20 without 10 and 11; 0 and 1 are left out as well. An item with one of the four
    // omitted types would be caught by the hair and hat rules first, and its entry in the name
    // table would have no effect.
    const std::set<int> notHairHatNecklace = {2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const std::vector<SingledOut> cases = {
        // wardrobe offsets: hair and hat rules come first
        {"Tokyo_slot_machine_Item01", "Slot Machine", {0}},
        {"Tokyo_slot_machine_Item04", "Slot Machine", {0}},
        {"Tokyo_slot_machine_Item10", "Slot Machine", {0}},
        {"Tokyo_cos_players_Item06", "Cos Players", {0}},
        {"Tokyo_slot_machine_Item15", "Slot Machine", {10}},
        // ... the name table applies to other types
        {"Paris_belle_Item06", "Belle", notHairHatNecklace},
        {"Paris_belle_Item03", "Belle", notHairHatNecklace},
        {"Paris_m_v_Item03", "M & V", notHairHatNecklace},
        {"Paris_crazy_topic_Item03", "Crazy Topic", notHairHatNecklace},
        {"Paris_gown_town_Item08", "Gown Town", notHairHatNecklace},
        {"Tokyo_matsuri_queen_Item04", "Matsuri Queen", notHairHatNecklace},
        {"Hawaii_red_carpet_Item08", "Red Carpet Mermaid", notHairHatNecklace},
        {"Hawaii_surfer_chic_Item07", "Surfer Chic", notHairHatNecklace},
        {"Hawaii_boardorama_Item06", "Boardorama", notHairHatNecklace},
        {"Hawaii_mucci_Item04", "Mucci", notHairHatNecklace},
        {"Newyork_daily_Item01", "Daily", notHairHatNecklace},
        {"Newyork_susans_Item05", "Susan's", notHairHatNecklace},
        {"Rio_forest_Item03", "Forest", notHairHatNecklace},
        {"Rio_lets_carnival_Item03", "Let's Carnival", notHairHatNecklace},
        {"Rio_slots_rio_Item19", "Slots Rio", notHairHatNecklace},
        // placement scale
        {"Rio_forest_Item04", "Forest", {}},
        {"Rio_wheel_rio_Item08", "Wheel of Rio", {}},
        // back parts: pieces that wrap round the body
        {"Hawaii_aloha_Item02", "Aloha Accessory", {1, 7, 14}},
        {"Rio_forest_Item06", "Forest", {5, 16, 14}},
        {"Rio_lets_carnival_Item05", "Let's Carnival", {5, 16, 19}},
        {"Rio_slots_rio_Item16", "Slots Rio", {5, 16}},
        {"Rio_soccer_baby_Item06", "Soccer Baby", {14, 16}},
        {"Rio_stylish_summer_Item06", "Stylish Summer", {7}},
        {"Rio_wheel_rio_Item07", "Wheel of Rio", {5, 16}},
        {"Tokyo_zhuanpandian_Item14", "Lucky Wheel", {0}},
        {"Tokyo_school_days_Item04", "School Days", {7}},
        {"Tokyo_sweet_lady_Item03", "Sweet Lady", {5, 16}},
        // pieces that take the place of the hair
        {"Tokyo_sweet_lady_Item01", "Sweet Lady", {10}},
        {"Rio_street_chic_Item04", "Street Chic", {10}},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case starts from null and cannot carry over the
        // shop found for the case before.
        const Shop* shop = nullptr;
        const auto* item = findItem(c.item, &shop);
        // Both the item and its shop are read below, and findItem sets them together, so this one
        // check covers the two.
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(shop->name, c.shop) << c.item;
        // An empty set skips the type check but not the shop check: Rio_wheel_rio_Item08 may have
        // any type, yet must be in the Wheel of Rio.
        if (!c.types.empty()) {
            EXPECT_TRUE(c.types.count(item->type)) << c.item << " has type " << item->type;
        }
    }
}

TEST(WorldFile, PetsOfBothCities) {
    int newyork = 0, xmas = 0;
    forEachItem([&](const City& c, const Shop&, const Item& i) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the rest of the name.
        if (i.name.rfind("Newyork_pet_Item", 0) == 0) {
            ++newyork;
            EXPECT_EQ(c.name, "Newyork");
        }
        if (i.name.rfind("Xmas_christmas_pet_Item", 0) == 0) {
            ++xmas;
            EXPECT_EQ(c.name, "Xmas");
        }
    });
    // Without these counts the test would pass on a world with no pets at all, since the city
    // checks run only for names that match.
    EXPECT_GT(newyork, 0);
    EXPECT_GT(xmas, 0);
}

TEST(WorldFile, ExclusiveCollectionsOfTwoAndThree) {
    std::set<size_t> sizes;
    forEachItem([&](const City&, const Shop& s, const Item& i) {
        // Items outside a collection are skipped; otherwise size 0 would enter the set for nearly
        // every shop.
        if (i.collectionItems.empty()) return;
        sizes.insert(i.collectionItems.size());
        for (const auto& member : i.collectionItems) {
            const Shop* in = nullptr;
            // ASSERT returns from the lambda only, so the walk goes on with the next item and can
            // report further broken collections.
            ASSERT_NE(findItem(member->name, &in), nullptr) << member->name;
            // Compares addresses, not names: both pointers lead into the one cached world, so they
            // are equal only for the very same shop. Two shops that happened to share a name would
            // still be told apart.
            EXPECT_EQ(in, &s) << member->name << " must be sold where " << i.name << " is";
        }
    });
    EXPECT_TRUE(sizes.count(2));
    EXPECT_TRUE(sizes.count(3));
}

TEST(WorldFile, StylesColoursPassersByAndBackdrops) {
    std::set<int> styles;
    std::set<int> photoCounts;
    bool npcs = false;
    for (const auto& c : world().cities) {
        photoCounts.insert(c->numPhotoBackgrounds);
        // Both counts must be positive in the same city; one city with types and another with
        // frames would not do.
        npcs = npcs || (c->numNPCTypes > 0 && c->numNPCFrames > 0);
        for (const auto& s : c->cityShops)
            if (s->shoptype != 1) {
                // Workplaces are left out here, as they have no items whose styles or colour could
                // matter. The T-shirt designer, type 2, is counted for its styles but excused from
                // having a colour.
                styles.insert(s->stylesPerItem);
                EXPECT_TRUE(s->shoptype == 2 || s->colour > 0) << s->name;
            }
    }
    for (int n : {1, 2, 4, 6}) EXPECT_TRUE(styles.count(n)) << "stylesPerItem " << n;
    EXPECT_TRUE(photoCounts.count(1));
    // The set is sorted, so its last element is the largest count. Together with the line above,
    // this asks for a city with a single photo background and one with at least ten.
    EXPECT_GE(*photoCounts.rbegin(), 10);
    EXPECT_TRUE(npcs);
}

TEST(WorldFile, EveryItemCategoryAppears) {
    std::set<int> types;
    forEachItem([&](const City&, const Shop&, const Item& i) { types.insert(i.type); });
    // Asks that 0 to 16 are each used at least once. Higher types may occur and are not reported
    // here.
    for (int t = 0; t <= 16; ++t) EXPECT_TRUE(types.count(t)) << "type " << t;
}

TEST(WorldFile, PricesSuitTheEconomy) {
    // A new player has 1000 and gets 500 a day: a first visit must be able to buy something
    // everywhere, and nothing may cost more than about two days of allowance.
    for (const auto& c : world().cities) {
        // Starts at 1073741824, far above any allowed price, so a city that sells nothing fails
        // the limit of 100 instead of passing unnoticed.
        int cheapest = 1 << 30;
        for (const auto& s : c->cityShops)
            for (const auto& i : s->shopItems) {
                // The minimum is taken over the whole city, not per shop: one item at 100 or less
                // is enough, even if the other shops start higher.
                cheapest = std::min(cheapest, i->buyCost);
                EXPECT_LE(i->buyCost, 1000) << i->name;
            }
        EXPECT_LE(cheapest, 100) << c->name;
    }
}

// ---- The reader on broken input ----------------------------------------------------------------

namespace {

// Wraps a list of cities in a valid property list, so that a test input differs from a good file
// only in the part under test. An empty argument gives a present but empty 'cities' array.
std::string plist(const std::string& cities) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>cities</key><array>" + cities +
           "</array></dict></plist>";
}

// Fills in the required keys of a city with dummy values, so a refusal must come from the shops
// passed in. The shop text is inserted as it stands and may hold several dictionaries one after
// another.
std::string city(const std::string& name, const std::string& shops) {
    return "<dict><key>name</key><string>" + name +
           "</string><key>streetBkrdGraphic</key><string>b.png</string><key>musicfile</key><string>m</string>"
           "<key>cityShops</key><array>" +
           shops + "</array></dict>";
}

}  // namespace

// One refused input: a description for the test output, the XML itself, and a piece of text the
// error must contain.
struct BadWorld {
    const char* what;
    std::string xml;
    const char* mentions;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// BadWorld. Without it, failures would show a byte dump in place of the description.
void PrintTo(const BadWorld& c, std::ostream* os) {
    *os << c.what;
}

class WorldReaderRefuses : public ::testing::TestWithParam<BadWorld> {};

TEST_P(WorldReaderRefuses, NamingTheEntryAtFault) {
    audit::World w;
    std::string error;
    EXPECT_FALSE(audit::parseWorld(GetParam().xml, "World.txt", w, error)) << GetParam().what;
    // Looks for part of the message, so wording around it may change. The expected texts hold the
    // path to the fault, such as "city 0 ('Rio'), shop 0 ('Forest')", which pins the zero-based
    // numbering and the names in the message.
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The audit reads with the game's reader, so it refuses what the game refuses, in the game's words.
INSTANTIATE_TEST_SUITE_P(
    AuditWorld, WorldReaderRefuses,
    ::testing::Values(
        BadWorld{"not a property list", "<html>", "World file 'World.txt': not a property list"},
        BadWorld{"no cities", "<plist><dict></dict></plist>", "missing required key 'cities'"},
        BadWorld{"empty city list", plist(""), "'cities' is empty"},
        BadWorld{"city without music", plist("<dict><key>name</key><string>Paris</string></dict>"),
                 "city 0 ('Paris'): missing required key"},
        BadWorld{"shop without graphic",
                 plist(city("Rio",
                            "<dict><key>name</key><string>Forest</string><key>background</key><string>x</"
                            "string></dict>")),
                 "city 0 ('Rio'), shop 0 ('Forest'): missing required key 'graphic'"},
        BadWorld{
            "item without cost",
            plist(city(
                "Rio",
                "<dict><key>name</key><string>Forest</string><key>background</key><string>x</string>"
                "<key>graphic</key><string>g</string><key>shopItems</key><array><dict><key>name</key>"
                "<string>Rio_forest_Item01</string><key>type</key><string>4</string></dict></array></dict>")),
            "item 0 ('Rio_forest_Item01'): missing required key 'buyCost'"},
        BadWorld{"collection member that is not a name",
                 plist(city(
                     "Rio",
                     "<dict><key>name</key><string>Forest</string><key>background</key><string>x</string>"
                     "<key>graphic</key><string>g</string><key>shopItems</key><array><dict><key>name</key>"
                     "<string>Rio_forest_Item01</string><key>type</key><string>4</string><key>buyCost</key>"
                     "<string>5</string><key>collection</key><array><dict/></array></dict></array></dict>")),
                 "item 0 ('Rio_forest_Item01'): key 'collection' holds an entry that is not an item name"},
        BadWorld{
            "regular shop without items",
            plist(city("Rio",
                       "<dict><key>name</key><string>Forest</string><key>background</key><string>x</string>"
                       "<key>graphic</key><string>g</string></dict>")),
            "missing required key 'shopItems'"}),
    testnames::ByDescription());

TEST(AuditWorld, OptionalKeysDefaultsAndForms) {
    // Two shops that must both be accepted. The first is a workplace whose only item lacks 'type'
    // and 'buyCost'; as a regular shop it would be refused, so success shows that the list is
    // passed over. The second leaves optional values empty or in unusual forms.
    const std::string shops =
        "<dict><key>name</key><string>Work</string><key>background</key><string>x</string><key>graphic</key>"
        "<string>g</string><key>shoptype</key><integer>1</integer><key>salary</key><string>150</string>"
        "<key>colour</key><string></string><key>shopItems</key><array><dict><key>name</key><string>ignored</"
        "string>"
        "</dict></array></dict>"
        "<dict><key>name</key><string>Shop</string><key>background</key><string>x</string><key>graphic</key>"
        "<string>g</string><key>colour</key><string>0xE58FB8</string><key>stylesPerItem</key><string></"
        "string>"
        "<key>shopItems</key><array><dict><key>name</key><string>A</string><key>type</key><string>5</string>"
        "<key>buyCost</key><string>12abc</string><key>collection</key><array/></dict></array></dict>";
    audit::World w;
    std::string error;
    // Stops on a refusal, because the lines below index into the cities and shops without further
    // checks.
    ASSERT_TRUE(audit::parseWorld(plist(city("Paris", shops)), "World.txt", w, error)) << error;
    const Shop& job = *w.cities[0]->cityShops[0];
    EXPECT_EQ(job.shoptype, 1);  // a property-list integer reads as its text
    EXPECT_EQ(job.salary, 150);
    EXPECT_FALSE(job.hasColour);         // an empty optional key counts as absent
    EXPECT_TRUE(job.shopItems.empty());  // a workplace never has items
    const Shop& shop = *w.cities[0]->cityShops[1];
    EXPECT_TRUE(shop.hasColour);
    // The text "0xE58FB8" is read as hexadecimal with its prefix; reading it as decimal would stop
    // at the x and give 0.
    EXPECT_EQ(shop.colour, 0xE58FB8);
    // The key is present but empty in the input, so 4 is the default and not a value from the
    // file.
    EXPECT_EQ(shop.stylesPerItem, 4);
    EXPECT_EQ(shop.shopItems[0]->buyCost, 12);  // leading digits
    EXPECT_TRUE(shop.shopItems[0]->collectionItems.empty());
}

namespace {

// Builds an item that has a name, a type and a price. Collection members get a name only, which is
// enough for the rule check, as it has to match them with the items sold in the shop by name.
engine::RefPtr<Item> shopItem(const std::string& name, std::vector<std::string> collection = {}) {
    auto item = engine::make<Item>();
    item->name = name;
    item->type = 4;
    item->buyCost = 50;
    for (const auto& memberName : collection) {
        auto member = engine::make<Item>();
        member->name = memberName;
        item->collectionItems.push_back(member);
    }
    return item;
}

}  // namespace

TEST(AuditWorld, RuleCheckFindsBrokenWorlds) {
    audit::World w;
    // Rio and Tokyo have changed places on purpose: place 6 holds Rio, which is what the message
    // about city 6 answers. The first six are in the right order.
    const char* names[] = {"Paris", "Hawaii", "Newyork", "Milan", "Xmas", "Hollywood", "Rio", "Tokyo"};
    for (const char* name : names) {
        auto c = engine::make<City>();
        c->name = name;
        c->streetBkrdGraphic = "street.png";
        c->musicfile = "music";
        // The same single shop for all cities, filled in far enough that no required text is
        // empty. It is not set to type 1 anywhere, so the world has no job shop.
        auto s = engine::make<Shop>();
        s->name = "Boutique";
        s->background = "inside.png";
        s->graphic = "sign.png";
        s->hasColour = true;
        s->colour = 1;
        s->stylesPerItem = 2;
        // Yields names such as "Hawaii_boutique_Item01", unique until the extra item is added
        // after the loop.
        s->shopItems.push_back(shopItem(std::string(name) + "_boutique_Item01"));
        c->cityShops.push_back(s);
        w.cities.push_back(c);
    }
    // One item with two faults: its name is already used by the shop in Hawaii, and its collection
    // names a member that the shop in Paris does not sell.
    w.cities[0]->cityShops[0]->shopItems.push_back(shopItem("Hawaii_boutique_Item01", {"Nowhere_Item01"}));
    // Done after the loop so that only Hawaii's sign is empty, which lets the test check that the
    // message names the right city and shop.
    w.cities[1]->cityShops[0]->graphic.clear();
    const auto problems = audit::checkWorld(w);
    // Searches all problems for a piece of text, so neither their order nor their number is fixed.
    // This world breaks more rules than the ones asked for, and new rules in the checker will not
    // upset the test.
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](auto& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("city 6 must be \"Tokyo\""));
    EXPECT_TRUE(has("needs 4 or more"));
    EXPECT_TRUE(has("also used in"));
    EXPECT_TRUE(has("\"Nowhere_Item01\" is not sold in the same shop"));
    EXPECT_TRUE(has("needs a job shop"));
    EXPECT_TRUE(has("Hawaii / \"Boutique\": \"graphic\" is empty"));
}
