// Reading the world file: fields, defaults, collections, the print-out and every fault.
#include "DataTestSupport.h"
#include "engine/Log.h"
#include "engine/Plist.h"

// Loads world files through the manager and compares the cities, shops, items and collection
// members built from them with the source text. The fixture world serves the field, collection and
// print-out tests; the fault tests assemble small property lists from XML fragments, write them
// into the test directory and load them by path. A load either yields a whole world with an empty
// worldLoadError, or returns false, logs the same error text and leaves no cities and no current
// city. Messages place a fault by index and name, from the city down to the item.
TEST_F(DataTest, WorldFixtureLoadsEveryField) {
    auto dm = manager();
    const auto& cities = dm->getCitiesForWorld();
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_EQ(dm->getCurrentCity(), cities[1].get());  // the second city of the file
    EXPECT_EQ(dm->getCurrentShop(), nullptr);

    const City& paris = *cities[0];
    EXPECT_EQ(paris.name, "Paris");
    EXPECT_EQ(paris.streetBkrdGraphic, "Paris_background.png");
    EXPECT_EQ(paris.musicfile, "paris");
    EXPECT_EQ(paris.numNPCFrames, 8);
    EXPECT_EQ(paris.numNPCTypes, 4);
    EXPECT_EQ(paris.numPhotoBackgrounds, 11);
    ASSERT_EQ(paris.cityShops.size(), 3u);
    EXPECT_EQ(cities[1]->numNPCFrames, 0);  // absent counts are 0

    const Shop& belle = *paris.cityShops[0];
    EXPECT_EQ(belle.name, "Belle");
    EXPECT_EQ(belle.displayName, "Belle");
    EXPECT_EQ(belle.graphic, "Belle.png");
    EXPECT_EQ(belle.background, "Belle_interior.png");
    EXPECT_EQ(belle.colour, 0xE58FB8);
    EXPECT_EQ(belle.shoptype, kShopRegular);
    EXPECT_EQ(belle.stylesPerItem, 4);
    EXPECT_EQ(belle.kimonoNumCategories, 0);
    EXPECT_EQ(belle.kimonoItemsPerCategory, 0);

    const Shop& carnival = *paris.cityShops[1];
    EXPECT_EQ(carnival.name, "Let's Carnival");
    EXPECT_EQ(carnival.shoptype, kShopOutfitBuilder);
    EXPECT_EQ(carnival.kimonoItemsPerCategory, 3);
    EXPECT_EQ(carnival.kimonoNumCategories, 4);
    EXPECT_EQ(carnival.colour, 0);

    const Shop& chic = *paris.cityShops[2];
    EXPECT_EQ(chic.colour, 0x00FF80);  // lower-case digits too
    ASSERT_EQ(chic.shopItems.size(), 4u);
    for (size_t i = 0; i < chic.shopItems.size(); ++i) EXPECT_EQ(chic.shopItems[i]->pk, static_cast<int>(i));
    const Item& dress = *chic.shopItems[2];
    EXPECT_EQ(dress.name, "Chic_Dress");
    EXPECT_EQ(dress.type, kItemDress);
    EXPECT_EQ(dress.buyCost, 300);
    EXPECT_FALSE(dress.isExclusive);
    EXPECT_FALSE(dress.exclusiveLocked);
    EXPECT_TRUE(dress.collectionItems.empty());

    const Shop& cafe = *cities[1]->cityShops[0];
    EXPECT_EQ(cafe.shoptype, kShopJob);
    EXPECT_EQ(cafe.salary, 50);
    EXPECT_EQ(cafe.shifttime, 3600);
    EXPECT_TRUE(cafe.shopItems.empty());  // a job shop never has items, even when listed

    const Shop& sneakers = *cities[1]->cityShops[1];
    EXPECT_EQ(sneakers.stylesPerItem, 4);  // "" counts as absent
    EXPECT_EQ(sneakers.colour, 0);
    EXPECT_TRUE(sneakers.shopItems[0]->collectionItems.empty());  // an empty collection

    EXPECT_EQ(cities[2]->cityShops[0]->stylesPerItem, 2);
    EXPECT_TRUE(cities[2]->cityShops[1]->shopItems.empty());
}

// A collection lists member names, and each member's type is looked up among the items of the shop
// that sells the exclusive item. The lookup does not go to other shops, which the second half
// shows with a top listed in a shoe shop.
TEST_F(DataTest, CollectionMembersTakeTheTypeOfTheSameShopsItem) {
    auto dm = manager();
    Shop* chic = dm->getCitiesForWorld()[0]->cityShops[2].get();
    Item* exclusive = dm->findItemInShopWithName("Chic_Exclusive", chic);
    ASSERT_NE(exclusive, nullptr);
    const auto& members = dm->getCollectionItemsForItem(exclusive);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->name, "Chic_Top");
    EXPECT_EQ(members[0]->type, kItemTop);
    EXPECT_EQ(members[0]->pk, 0);
    EXPECT_EQ(members[1]->type, kItemDress);
    // pk is the place in the collection, not the pk of the shop's item: Chic_Dress is item 2 of
    // the shop, while the second member has pk 1.
    EXPECT_EQ(members[1]->pk, 1);
    EXPECT_EQ(members[1]->parentItem, exclusive);
    // The type is taken over but the price is not; the shop's own dress costs 300.
    EXPECT_EQ(members[1]->buyCost, 0);

    // A member sold in another shop keeps type 0.
    Shop* sneakers = dm->getCitiesForWorld()[1]->cityShops[1].get();
    const auto& odd = dm->findItemInShopWithName("Odd_Exclusive", sneakers)->collectionItems;
    EXPECT_EQ(odd[0]->name, "Chic_Top");
    EXPECT_EQ(odd[0]->type, 0);
    EXPECT_EQ(odd[1]->type, kItemShoe);
    // An unknown name and a null shop both give null instead of failing.
    EXPECT_EQ(dm->findItemInShopWithName("Nope", sneakers), nullptr);
    EXPECT_EQ(dm->findItemInShopWithName("Chic_Top", nullptr), nullptr);
}

TEST_F(DataTest, PrintWorldLogsEveryRecordAndTheTotals) {
    auto dm = manager();
    // The capture has to exist before printWorld runs, since the checks read the lines it
    // collected.
    engine::LogCapture log;
    dm->printWorld();
    const auto& lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "\n\n#DATA_MAN_DB: Printing World:");
    EXPECT_EQ(lines[1], "#DATA_MAN_DB: City 'Paris' has 3 shops");
    EXPECT_EQ(lines[2], "\t#DATA_MAN_DB: Shop 'Belle' has displayName: 'Belle', and 1 items");
    EXPECT_EQ(lines[3], "\t\t#DATA_MAN_DB: Item Paris_belle_Item01 has type:4");
    // Indentation grows by one tab per level, so a collection member sits at three tabs, below its
    // item at two.
    EXPECT_TRUE(log.contains("\t\t\tDATA_MAN_DB: CollectionItem: Chic_Dress has type:5"));
    EXPECT_EQ(lines.back(), "#DATA_MAN_DB: (totalShops:7, totalItems:10)");
}

namespace {

// Only the opening tags: whatever is appended must close the plist element itself.
const char* const kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";

// Wraps the three fragments in a world with one city, one shop and one item, so a fault is
// reported at index 0 on each level. The fragments are pasted in as raw XML, which lets a caller
// drop keys from them or append more.
std::string oneShopWorld(const std::string& cityKeys, const std::string& shopKeys,
                         const std::string& itemKeys) {
    return std::string(kPlistHead) + "<dict><key>cities</key><array><dict>" + cityKeys +
           "<key>cityShops</key><array><dict>" + shopKeys + "<key>shopItems</key><array><dict>" + itemKeys +
           "</dict></array></dict></array></dict></array></dict></plist>";
}

// The base fragments hold string elements only, which without() relies on to find the end of a
// value.
const std::string kCity =
    "<key>name</key><string>Rio</string><key>streetBkrdGraphic</key><string>r.png</string>"
    "<key>musicfile</key><string>rio</string>";
const std::string kShop =
    "<key>name</key><string>Samba</string><key>background</key><string>b.png</string>"
    "<key>graphic</key><string>g.png</string>";
const std::string kItem =
    "<key>name</key><string>Samba_Item01</string><key>type</key><string>4</string>"
    "<key>buyCost</key><string>10</string>";

// Cuts one key and its value out of a fragment, from the key tag to the end of the next closing
// string tag; 9 is the length of that tag. For example, kCity without "name" starts at
// streetBkrdGraphic. The key must be present, or erase throws std::out_of_range, and its value
// must be a string, or the cut runs on into a later entry.
std::string without(std::string keys, const std::string& key) {
    size_t at = keys.find("<key>" + key + "</key>");
    size_t end = keys.find("</string>", at) + 9;
    return keys.erase(at, end - at);
}

}  // namespace

TEST_F(DataTest, WorldFaultsNameTheFileTheEntryAndTheKey) {
    struct Case {
        const char* what;
        std::string contents;  // "" with writeIt false: no file at all
        bool writeIt;
        std::string message;
    };
    // The @ stands for the path, which is known only at run time. A label carries the name once
    // there is one to show: with the name missing it is plain city 0, otherwise city 0 ('Rio').
    // The last two cases give only the tail of the message.
    const Case cases[] = {
        {"missing file", "", false, "World file '@': file not found"},
        {"empty file", "", true, "World file '@': file is empty or unreadable"},
        {"not a property list", "{ \"cities\": [] }", true, "World file '@': not a property list"},
        {"root is an array", std::string(kPlistHead) + "<array/></plist>", true,
         "World file '@': the root is not a dictionary"},
        {"no cities", std::string(kPlistHead) + "<dict/></plist>", true,
         "World file '@': missing required key 'cities' (an array)"},
        {"city name", oneShopWorld(without(kCity, "name"), kShop, kItem), true,
         "World file '@': city 0: missing required key 'name'"},
        {"city music", oneShopWorld(without(kCity, "musicfile"), kShop, kItem), true,
         "World file '@': city 0 ('Rio'): missing required key 'musicfile'"},
        {"shop graphic", oneShopWorld(kCity, without(kShop, "graphic"), kItem), true,
         "World file '@': city 0 ('Rio'), shop 0 ('Samba'): missing required key 'graphic'"},
        {"item cost", oneShopWorld(kCity, kShop, without(kItem, "buyCost")), true,
         "World file '@': city 0 ('Rio'), shop 0 ('Samba'), item 0 ('Samba_Item01'): missing required key "
         "'buyCost'"},
        {"item type", oneShopWorld(kCity, kShop, without(kItem, "type")), true,
         "item 0 ('Samba_Item01'): missing required key 'type'"},
        {"collection not an array",
         oneShopWorld(kCity, kShop, kItem + "<key>collection</key><string>x</string>"), true,
         "item 0 ('Samba_Item01'): key 'collection' is not an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/World_bad.txt";
        // Each case uses the same path, so a file left there would spoil the case that needs no
        // file at all.
        std::remove(path.c_str());
        if (c.writeIt) writeFile(path, c.contents);
        std::string message = c.message;
        // Messages without an @ stay as they are; they are compared by a search below, so a tail
        // is enough.
        if (size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, path);
        // A new manager for each case, so neither an error nor a city can carry over from the case
        // before.
        auto dm = manager(false);
        engine::LogCapture log;
        EXPECT_FALSE(dm->loadWorld(path));
        EXPECT_NE(dm->worldLoadError().find(message), std::string::npos) << dm->worldLoadError();
        EXPECT_TRUE(log.contains("#DATA_MAN_DB: " + dm->worldLoadError()));
        // Never a half-built world.
        EXPECT_TRUE(dm->getCitiesForWorld().empty());
        // The current city is a plain pointer to an entry of the city list, so it has to be
        // cleared together with the list or it would dangle.
        EXPECT_EQ(dm->getCurrentCity(), nullptr);
    }
}

// A world file past the reader's limit is refused by its size, before any of it is read: a valid
// world padded (sparsely) one byte past the limit.
TEST_F(DataTest, AWorldFileOverTheSizeLimitIsRefusedByItsSize) {
    const std::string path = dir + "/World_huge.txt";
    writeFile(path, oneShopWorld(kCity, kShop, kItem));
    auto dm = manager(false);
    // Loading the unpadded file first proves its contents are good, which leaves the size as the
    // reason for the refusal below.
    ASSERT_TRUE(dm->loadWorld(path)) << dm->worldLoadError();
    // Growing a file this way fills it with zero bytes, so the XML at the front is unchanged.
    std::filesystem::resize_file(path, engine::Plist::kMaxFileBytes + 1);
    engine::LogCapture log;
    EXPECT_FALSE(dm->loadWorld(path));
    EXPECT_EQ(dm->worldLoadError(),
              "World file '" + path + "': file is " + std::to_string(engine::Plist::kMaxFileBytes + 1) +
                  " bytes, more than the " + std::to_string(engine::Plist::kMaxFileBytes) +
                  " a world file may hold");
    EXPECT_TRUE(log.contains("#DATA_MAN_DB: " + dm->worldLoadError()));
    // A failed load also drops the world that the same manager had loaded successfully before.
    EXPECT_TRUE(dm->getCitiesForWorld().empty()) << "the world loaded before is not kept half";
    EXPECT_EQ(dm->getCurrentCity(), nullptr);
}

TEST_F(DataTest, JobShopNeedsNoItemListAndOptionalKeysTakeDefaults) {
    // Built by hand because oneShopWorld writes a shopItems array into its shop, and this test
    // needs a shop with no such key.
    std::string world =
        std::string(kPlistHead) + "<dict><key>cities</key><array><dict>" + kCity +
        "<key>cityShops</key><array><dict>" + kShop +
        "<key>shoptype</key><string>1</string><key>salary</key><string>12abc</string>"
        "<key>stylesPerItem</key><string></string></dict></array></dict></array></dict></plist>";
    writeFile(dir + "/World_job.txt", world);
    auto dm = manager(false);
    ASSERT_TRUE(dm->loadWorld(dir + "/World_job.txt")) << dm->worldLoadError();
    // Success leaves the error text empty, so callers can tell the two outcomes apart by it as
    // well.
    EXPECT_EQ(dm->worldLoadError(), "");
    const Shop& shop = *dm->getCitiesForWorld()[0]->cityShops[0];
    EXPECT_EQ(shop.salary, 12);  // leading digits
    EXPECT_EQ(shop.stylesPerItem, 4);
    EXPECT_EQ(dm->getCurrentCity()->name, "Rio");  // a one-city world stands in its only city
}

TEST_F(DataTest, ShippedWorldLoads) {
    // loadWorld() is called without a path here, so the search paths must lead to the source
    // tree's assets before the manager loads.
    engine::FileUtils::getInstance().setSearchPaths({std::string(TRENDORA_SOURCE_DIR) + "/assets"});
    auto dm = manager(false);
    ASSERT_TRUE(dm->loadWorld()) << dm->worldLoadError();
    const auto& cities = dm->getCitiesForWorld();
    // Stops the test before cities 6 and 7 are indexed in a list that is too short.
    ASSERT_GE(cities.size(), 8u);
    EXPECT_EQ(cities[6]->name, "Tokyo");
    EXPECT_EQ(cities[7]->name, "Rio");
}

// Counts have an upper and a lower limit, both inclusive, and a value outside them fails the load
// instead of being clamped. The last case puts four counts exactly on their upper limits and must
// load.
TEST_F(DataTest, CountsOutsideTheirLimitsAreRefusedBeforeAnythingIsBuilt) {
    struct Case {
        const char* what;
        std::string cityExtra, shopExtra;
        std::string message;  // "" when the world reads
    };
    auto key = [](const char* k, const char* v) {
        return std::string("<key>") + k + "</key><string>" + v + "</string>";
    };
    // The message repeats the number as written in the file. The 20-digit value is larger than 64
    // bits can hold, so it has to be refused as too large and not wrapped into a small number that
    // passes.
    const Case cases[] = {
        {"walk frames for a whole memory", key("numNPCFrames", "2000000000"), "",
         "city 0 ('Rio'): key 'numNPCFrames' holds '2000000000', outside 0 to 60"},
        {"negative walker kinds", key("numNPCTypes", "-7"), "",
         "key 'numNPCTypes' holds '-7', outside 0 to 99"},
        {"backdrops past 64 bits", key("numPhotoBackgrounds", "99999999999999999999"), "",
         "key 'numPhotoBackgrounds' holds '99999999999999999999', outside 0 to 99"},
        {"styles", "", key("stylesPerItem", "11"),
         "city 0 ('Rio'), shop 0 ('Samba'): key 'stylesPerItem' holds '11', outside 0 to 10"},
        {"builder categories", "", key("kimonoNumCategories", "4000"),
         "key 'kimonoNumCategories' holds '4000', outside 0 to 20"},
        {"builder items", "", key("kimonoItemsPerCategory", "21"),
         "key 'kimonoItemsPerCategory' holds '21', outside 0 to 20"},
        {"every count at its limit", key("numNPCFrames", "60") + key("numNPCTypes", "99"),
         key("stylesPerItem", "10") + key("kimonoNumCategories", "20"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/World_counts.txt";
        // The extra keys go after the base ones, so the name is present and the label in the
        // message can show it.
        writeFile(path, oneShopWorld(kCity + c.cityExtra, kShop + c.shopExtra, kItem));
        auto dm = manager(false);
        engine::LogCapture log;
        if (c.message.empty()) {
            EXPECT_TRUE(dm->loadWorld(path)) << dm->worldLoadError();
            continue;
        }
        EXPECT_FALSE(dm->loadWorld(path));
        // rfind with position 0 tests for a prefix. Each refused case has its bad count in city 0
        // or in that city's shop, so they share this start.
        EXPECT_EQ(dm->worldLoadError().rfind("World file '" + path + "': city 0 ('Rio')", 0), 0u)
            << dm->worldLoadError();
        EXPECT_NE(dm->worldLoadError().find(c.message), std::string::npos) << dm->worldLoadError();
        EXPECT_TRUE(log.contains("#DATA_MAN_DB: " + dm->worldLoadError()));
        EXPECT_TRUE(dm->getCitiesForWorld().empty());
    }
}
