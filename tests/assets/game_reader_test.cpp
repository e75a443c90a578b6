// The game's own readers on the shipped data: the world reader builds the records the audit sees,
// the daily challenges can draw from the real world, and the localiser answers the shipped texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "data/DataManager.h"
#include "data/Lumo_I18n.h"
#include "data/ResourceAudit.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/UserDefaults.h"

namespace {

// Runs the game's readers against the asset files in the source tree. For each test the fixture
// points the engine's process-wide services at a fresh temporary directory, a virtual clock and
// the shipped assets, and reads World.txt through the audit as the reference. The two world tests
// then build their own DataManager, whose database lives in that directory, and call loadWorld
// before they use it. The localisation tests go through the same search paths, and the last one
// also changes the device locale.
const std::string kAssets = TRENDORA_SOURCE_DIR "/assets";

class ShippedData : public ::testing::Test {
  protected:
    // gtest skips the test body after a fatal failure here, so the tests can rely on a usable
    // directory and a parsed world.
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template must be a writable string, and dir
        // is taken from it only after the call has succeeded.
        std::string templ = (std::filesystem::temp_directory_path() / "trendora-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        engine::FileUtils::getInstance().setWritablePath(dir);
        engine::FileUtils::getInstance().setSearchPaths({kAssets});
        engine::UserDefaults::getInstance().setFilePath(dir + "/UserDefaults.plist");
        // A fixed start keeps the results independent of the day the tests run; the fixture holds
        // on to the pointer so that a test can move time on.
        clock = std::make_shared<engine::VirtualClock>(1767225600.0);
        engine::Clock::install(clock);
        std::string error;
        ASSERT_TRUE(audit::readWorld(kAssets + "/World.txt", world, error)) << error;
    }
    // gtest calls this even when SetUp stopped early; dir may then be empty, and remove_all on an
    // empty path deletes nothing. The clock and the defaults path would outlive the fixture, so
    // both are detached before the directory goes. The error_code overload keeps a failed removal
    // from throwing.
    void TearDown() override {
        engine::Clock::install(nullptr);
        engine::UserDefaults::getInstance().setFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string dir;
    std::shared_ptr<engine::VirtualClock> clock;
    audit::World world;
};

}  // namespace

// The game finds its world through the engine's search paths, the audit reads the file by path;
// both must end with the same records.
TEST_F(ShippedData, GameReaderBuildsTheWorldTheAuditSees) {
    DataManager dm(dir + "/test43_db.db");
    ASSERT_TRUE(dm.loadWorld()) << dm.worldLoadError();
    const auto& cities = dm.getCitiesForWorld();
    // Fatal, because the loop below indexes both lists with one counter; the same holds for the
    // shop and item counts further down.
    ASSERT_EQ(cities.size(), world.cities.size());
    // Loading leaves the second city, index 1, as the current one.
    EXPECT_EQ(dm.getCurrentCity(), cities[1].get());
    for (size_t c = 0; c < cities.size(); ++c) {
        const City& want = *world.cities[c];
        EXPECT_EQ(cities[c]->name, want.name);
        EXPECT_EQ(cities[c]->numNPCTypes, want.numNPCTypes) << want.name;
        EXPECT_EQ(cities[c]->numNPCFrames, want.numNPCFrames) << want.name;
        EXPECT_EQ(cities[c]->numPhotoBackgrounds, want.numPhotoBackgrounds) << want.name;
        ASSERT_EQ(cities[c]->cityShops.size(), want.cityShops.size()) << want.name;
        for (size_t s = 0; s < want.cityShops.size(); ++s) {
            auto& shop = *cities[c]->cityShops[s];
            const Shop& ws = *want.cityShops[s];
            EXPECT_EQ(shop.name, ws.name);
            EXPECT_EQ(shop.displayName, ws.name);
            EXPECT_EQ(shop.colour, ws.colour) << ws.name;
            EXPECT_EQ(shop.hasColour, ws.hasColour) << ws.name;
            EXPECT_EQ(shop.shoptype, ws.shoptype) << ws.name;
            EXPECT_EQ(shop.stylesPerItem, ws.stylesPerItem) << ws.name;
            EXPECT_EQ(shop.kimonoNumCategories, ws.kimonoNumCategories) << ws.name;
            ASSERT_EQ(shop.shopItems.size(), ws.shopItems.size()) << ws.name;
            for (size_t i = 0; i < ws.shopItems.size(); ++i) {
                const auto& item = *shop.shopItems[i];
                EXPECT_EQ(item.name, ws.shopItems[i]->name);
                EXPECT_EQ(item.type, ws.shopItems[i]->type) << item.name;
                EXPECT_EQ(item.buyCost, ws.shopItems[i]->buyCost) << item.name;
                ASSERT_EQ(item.collectionItems.size(), ws.shopItems[i]->collectionItems.size()) << item.name;
                for (const auto& member : item.collectionItems) {
                    // A member takes the type of the shop item of the same name.
                    const Item* same = dm.findItemInShopWithName(member->name, &shop);
                    // The pointer is dereferenced on the next line, so a missing item has to end
                    // the test here.
                    ASSERT_NE(same, nullptr) << member->name;
                    EXPECT_EQ(member->type, same->type) << member->name;
                }
            }
        }
    }
}

// Draws challenges 300 times and gathers what came up in two sets. seed % 8 picks the city, so
// indexes 1 to 4 are chosen 38 times each and the other four 37 times.
TEST_F(ShippedData, EveryChallengeTypeCanBeDrawnInTheRealWorld) {
    DataManager dm(dir + "/test43_db.db");
    ASSERT_TRUE(dm.loadWorld()) << dm.worldLoadError();
    dm.createPlayer("Ann", 2, 16);
    std::set<int> types;
    std::set<std::string> buyCities;
    for (long seed = 1; seed <= 300; ++seed) {
        // A known seed makes draws from the drand48 family repeatable, so a failure comes back on
        // the next run.
        srand48(seed);
        // The clock and the city are set before resetChallenges, so each draw sees a time 86400
        // seconds later and the newly chosen city.
        clock->advance(86400);
        dm.userChoseCity(static_cast<int>(seed % 8));
        dm.resetChallenges();
        ASSERT_EQ(dm.getStartedChallenges().size(), 4u);
        for (const auto& c : dm.getStartedChallenges()) {
            types.insert(c->challengeType);
            if (c->challengeType == kChallengeBuyItem) buyCities.insert(c->originCityName);
        }
    }
    // The sets must be equal: a type outside 0 to 6 fails just as one that never came up does.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(buyCities.size(), 8u) << "every city offers items to the buy-item challenge";
}

TEST_F(ShippedData, LocaliserAnswersTheShippedTexts) {
    Lumo_I18n french(2);
    ASSERT_TRUE(french.loadLocalisation());
    EXPECT_EQ(french.getLocalised("IAP_Prompt_MoreOptions"), "Plus d'options");  // the backslash is gone
    EXPECT_EQ(french.getLocalised("Newyork"), "New York");
    Lumo_I18n german(4);
    ASSERT_TRUE(german.loadLocalisation());
    EXPECT_EQ(german.getLocalised("Milan"), "Mailand");
    EXPECT_EQ(german.getLocalised("Credits_1"), "credits_logo.png");
    Lumo_I18n english(0);
    ASSERT_TRUE(english.loadLocalisation());
    EXPECT_EQ(english.getLocalised("Bogof_Exit_Title"), "Leave now?");
    EXPECT_EQ(english.getLocalised("TrendoraWorld"), "Trendora World");
}

// A device locale, as the environment or --lang gives it, reaches its own language's file.
TEST_F(ShippedData, EveryDeviceLocaleReadsItsOwnTexts) {
    // The locales come with a codeset (en_US.UTF-8), with a modifier (de_DE@euro) or bare (fr_FR);
    // the expected code is the part before the underscore.
    const std::pair<const char*, const char*> locales[] = {
        {"en_US.UTF-8", "en"}, {"zh_CN.UTF-8", "zh"}, {"fr_FR", "fr"},       {"it_IT.UTF-8", "it"},
        {"de_DE@euro", "de"},  {"es_ES", "es"},       {"ru_RU.UTF-8", "ru"}, {"nl_NL", "nl"},
        {"pt_BR", "pt"},       {"sv_SE.UTF-8", "sv"}, {"pl_PL", "pl"},       {"tr_TR.UTF-8", "tr"}};
    Lumo_I18n english(0);
    ASSERT_TRUE(english.loadLocalisation());
    for (const auto& [locale, code] : locales) {
        engine::Device::setLocale(locale);
        // The language number follows from the locale set just above, so these two lines must keep
        // their order.
        Lumo_I18n i18n(engine::Device::getLanguageNumber());
        EXPECT_EQ(i18n.getLangCode(), code) << locale;
        const bool written =
            std::filesystem::exists(std::string(TRENDORA_SOURCE_DIR "/assets/values-") + code + ".xml");
        // Loading must report failure for a language without a values file, except for English,
        // which has to load in any case.
        EXPECT_EQ(i18n.loadLocalisation(), written || std::string(code) == "en") << locale;
        // A title that differs from the English one shows that the locale did not end up with
        // English texts; English itself would match and is left out.
        if (written && std::string(code) != "en") {
            EXPECT_NE(i18n.getLocalised("CitySelect_Title"), english.getLocalised("CitySelect_Title"))
                << locale;
        }
    }
    // The locale is process-wide and would leak into later tests. The loop has only EXPECT checks,
    // so a mismatch does not skip this line.
    engine::Device::setLocale("en");
}
