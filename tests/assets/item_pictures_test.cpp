// The picture-naming rules, each checked on the cases where a digit count or a fallback changes.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../support/TestNames.h"
#include "data/ItemPictures.h"
#include "engine/Log.h"

using P = ItemPictures;

// One row of the naming table. The call under test is made while the row is built, which gtest
// does before it runs the test bodies, so the test itself only compares two finished texts.
struct NameCase {
    const char* what;
    // Owns its text, because the naming calls return temporaries; the other two members point at
    // string literals, which live as long as the program.
    std::string got;
    const char* want;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NameCase.
// Without it a failing row would be printed as raw bytes instead of its description.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.what;
}

class NamingRules : public ::testing::TestWithParam<NameCase> {};

// got is a std::string, so the comparison with the literal is by content and not by address.
TEST_P(NamingRules, DerivesTheName) {
    EXPECT_EQ(GetParam().got, GetParam().want) << GetParam().what;
}

// Most indexes count from 0 while the names count from 1: wornFrame with style 3 gives Colour04.
// Present items and walk frames already count from 1, so presentFrame(3, 3) gives Item03 with
// Colour04. Two ways of writing numbers occur. Styles, walk frames and sparkle frames put a fixed
// 0 before the number, so style index 9 gives Colour010; T-shirt designs and star signs fill up to
// two digits, so index 9 gives 10. The names must match the picture files, so the two ways cannot
// be unified here alone.
INSTANTIATE_TEST_SUITE_P(
    ItemPictures, NamingRules,
    ::testing::Values(
        NameCase{"style index 0", P::styleSuffix(0), "Colour01"},
        NameCase{"style index 8", P::styleSuffix(8), "Colour09"},
        NameCase{"style index 9 is not zero-filled", P::styleSuffix(9), "Colour010"},
        NameCase{"worn sheet", P::wornSheet("Paris_belle_Item06"), "Paris_belle_Item06_Texturedata.plist"},
        NameCase{"worn texture", P::wornTexture("Paris_belle_Item06"),
                 "Paris_belle_Item06_Spritesheet.pvr.ccz"},
        NameCase{"worn frame", P::wornFrame("Paris_belle_Item06", 3), "Paris_belle_Item06_Colour04.png"},
        NameCase{"back frame", P::wornBackFrame("Rio_slots_rio_Item16", 0),
                 "Rio_slots_rio_Item16_Colour01_Back.png"},
        NameCase{"shop sheet", P::shopSheet("Milan_moda_Item01"), "Milan_moda_Item01_Texturedata_shop.plist"},
        NameCase{"shop frame", P::shopFrame("Milan_moda_Item01", 1), "Milan_moda_Item01_Colour02_shop.png"},
        NameCase{"own shop texture", P::shopTexture("Belle_x", true), "Belle_x_Spritesheet_shop.pvr.ccz"},
        NameCase{"shop texture falls back to the worn one", P::shopTexture("Belle_x", false),
                 "Belle_x_Spritesheet.pvr.ccz"},
        NameCase{"kimono frame", P::builderFrame("Kimono House", 3, 0, 0),
                 "Tokyo_kimono_Cat4_Item01_Colour01_shop.png"},
        NameCase{"carnival frame", P::builderFrame("Carnival Dress", 5, 1, 2),
                 "Rio_carnivaldress_Cat6_Item02_Colour03_shop.png"},
        NameCase{"any other builder is a kimono shop", P::builderPrefix("Carnival dress"), "Tokyo_kimono_"},
        NameCase{"kimono category, selected", P::builderCategoryPicture("Kimono House", 2, true),
                 "Tokyo_kimono_category_obis_selected.png"},
        NameCase{"carnival category has no selected picture",
                 P::builderCategoryPicture("Carnival Dress", 0, true),
                 "Rio_carnivaldress_category_wings.png"},
        NameCase{"past the last category", P::builderCategoryPicture("Kimono House", 4, false), ""},
        NameCase{"present sheet", P::presentSheet(3), "Hawaii_fortune_Item03_Texturedata_present.plist"},
        NameCase{"present texture", P::presentTexture(6),
                 "Hawaii_fortune_Item06_Spritesheet_present.pvr.ccz"},
        NameCase{"present frame", P::presentFrame(3, 3), "Hawaii_fortune_Item03_Colour04_present.png"},
        NameCase{"T-shirt worn", P::tshirtWornPicture("Newyork_t-shirt_style_02"),
                 "Newyork_t-shirt_style_02.png"},
        NameCase{"T-shirt cut in the designer", P::tshirtCutShopPicture(3),
                 "Newyork_t-shirt_style_04_shop.png"},
        NameCase{"design index 8", P::tshirtDesignPicture(8, false), "Newyork_t-shirt_design_09.png"},
        NameCase{"design index 9 drops the zero", P::tshirtDesignPicture(9, false),
                 "Newyork_t-shirt_design_10.png"},
        NameCase{"design index 24 in the designer", P::tshirtDesignPicture(24, true),
                 "Newyork_t-shirt_design_25_shop.png"},
        NameCase{"default hair", P::defaultItemForType(0), "Default_Item01"},
        NameCase{"default top", P::defaultItemForType(4), "Default_Item02"},
        NameCase{"default mouth make-up", P::defaultItemForType(13), "Default_Item03"},
        NameCase{"default pants", P::defaultItemForType(6), "Default_Item04"},
        NameCase{"no default shoes", P::defaultItemForType(3), ""},
        NameCase{"body of skin tone 0", P::bodyPicture(0), "charcreate_body01.png"},
        NameCase{"character creation body", P::charCreateBodyPicture(5), "charcreate_default06.png"},
        NameCase{"body type 2 wardrobe button", P::wardrobeLargeButton(2, false), "UI_Wardrobe_large03.png"},
        NameCase{"small wardrobe button selected", P::wardrobeSmallButton(0, true),
                 "UI_Wardrobe_small01_selected.png"},
        NameCase{"skin-tone button", P::raceChangeButton(5, true), "UI_RaceChange06_selected.png"},
        NameCase{"star sign 10 has two digits", P::starSignPicture(9), "charcreate_starsign10.png"},
        NameCase{"star sign 1", P::starSignPicture(0), "charcreate_starsign01.png"},
        NameCase{"hair icon selected", P::wardrobeCategoryIcon(0, true), "wardrobe_icon_hair_selected.png"},
        NameCase{"shorts icon", P::wardrobeCategoryIcon(6, false), "wardrobe_icon_shorts.png"},
        NameCase{"shop sign", P::shopLogo("Paris_belle.png"), "logo_Paris_belle.png"},
        NameCase{"sale sign", P::shopSaleLogo("Paris_belle.png"), "sale_logo_Paris_belle.png"},
        NameCase{"street sheet", P::streetSheet("Newyork"), "NewyorkStreet_Texturedata.plist"},
        NameCase{"street texture", P::streetTexture("Xmas"), "XmasStreet_Spritesheet.pvr.ccz"},
        NameCase{"backdrop", P::streetLayer1("Rio"), "Rio_layer1.png"},
        NameCase{"Tokyo walkers borrow Paris", P::npcSheetStem("Tokyo", 3), "Paris_npc03"},
        NameCase{"Hollywood walkers borrow Milan", P::npcSheetStem("Hollywood", 1), "Milan_npc01"},
        NameCase{"Rio walkers borrow Hawaii", P::npcSheetStem("Rio", 12), "Hawaii_npc12"},
        NameCase{"walk frame 1", P::npcFrame("Paris_npc03", 1), "Paris_npc03_01.png"},
        NameCase{"walk frame 10 keeps the zero", P::npcFrame("Paris_npc03", 10), "Paris_npc03_010.png"},
        NameCase{"elf frame", P::elfFrame(28), "Xmas_elf_28.png"},
        NameCase{"reindeer frame", P::reindeerFrame(1), "Xmas_reindeer_01.png"},
        NameCase{"tenth sparkle frame", P::cashSparkleFrame(10), "street_pickup_money_sparkle010.png"},
        NameCase{"map button is lower case", P::mapButton("Newyork", true), "UI_map_newyork_selected.png"},
        NameCase{"challenge city icon", P::challengeCityIcon("Hollywood"), "objectives_icon_hollywood.png"},
        NameCase{"unknown city gets no word", P::challengeCityIcon("Atlantis"), "objectives_icon_.png"},
        NameCase{"photo backdrop index 8", P::photoBackgroundStem("Paris", 8), "Paris_bg09"},
        NameCase{"photo backdrop index 9", P::photoBackgroundStem("Paris", 9), "Paris_bg10"},
        NameCase{"music", P::musicFile("newyork", "menu"), "newyork_menu.ogg"}),
    testnames::ByDescription());

// The box number follows slot % 6 + 1: slot 5 gives 6, slot 6 starts again at 1, and slot 13
// leaves 1, which gives box 2.
TEST(ItemPictures, PresentBoxRepeatsEverySixSlots) {
    EXPECT_EQ(P::presentBoxForSlot(0), 1);
    EXPECT_EQ(P::presentBoxForSlot(5), 6);
    EXPECT_EQ(P::presentBoxForSlot(6), 1);  // the seventh item is wrapped in box 1 again
    EXPECT_EQ(P::presentBoxForSlot(13), 2);
}

// These rules look at the item's name alone, so each accepted name is paired with a close one that
// must be refused. Renaming an item can therefore change how it is treated.
TEST(ItemPictures, ItemsSingledOutByName) {
    EXPECT_TRUE(P::hasBackPart("Tokyo_slot_machine_Item01"));
    EXPECT_TRUE(P::hasBackPart("Rio_carnivaldress_Cat6_Item02"));
    // Only the item number differs from the accepted name above, so matching on the shop and
    // category would be too wide.
    EXPECT_FALSE(P::hasBackPart("Rio_carnivaldress_Cat6_Item03"));
    // The trailing space is part of the case: this spelling must not count as an item with a back
    // part.
    EXPECT_FALSE(P::hasBackPart("Hawaii_aloha_Item02 "));
    EXPECT_TRUE(P::isPet("Newyork_pet_Item03"));
    EXPECT_TRUE(P::isPet("Xmas_christmas_pet_Item01"));
    // Contains "pet" as well, so a plain search for those three letters would wrongly accept it.
    EXPECT_FALSE(P::isPet("Newyork_petshop_Item01"));
    EXPECT_TRUE(P::replacesHair("Rio_street_chic_Item04"));
    EXPECT_FALSE(P::replacesHair("Rio_street_chic_Item03"));
    EXPECT_TRUE(P::isTShirt("Newyork_t-shirt_style_04"));
    // Style 04 is still a T-shirt and style 05 is not, so the common start of the name does not
    // decide it.
    EXPECT_FALSE(P::isTShirt("Newyork_t-shirt_style_05"));
}

// The skipped places depend on both numbers: with 5 places 3 and 4 are left out, with 1 only place
// 4. The kimono shop gets the same numbers as a skipped carnival place and must keep it, so the
// shop name counts too.
TEST(ItemPictures, CarnivalScrollingSkipsItsEmptyPlaces) {
    EXPECT_TRUE(P::isSkippedBuilderPlace("Carnival Dress", 5, 3));
    EXPECT_TRUE(P::isSkippedBuilderPlace("Carnival Dress", 5, 4));
    EXPECT_TRUE(P::isSkippedBuilderPlace("Carnival Dress", 1, 4));
    EXPECT_FALSE(P::isSkippedBuilderPlace("Carnival Dress", 1, 3));
    EXPECT_FALSE(P::isSkippedBuilderPlace("Kimono House", 5, 3));
}

// A city can have no vehicles, its own, or those of another city: Hollywood gets two Milan
// pictures, although Milan itself has three.
TEST(ItemPictures, VehiclesPerCity) {
    EXPECT_TRUE(P::vehiclePictures("Xmas").empty());  // the elf and the reindeer instead
    EXPECT_EQ(P::vehiclePictures("Hollywood"),
              (std::vector<std::string>{"Milan_scooter.png", "Milan_car.png"}));
    EXPECT_EQ(P::vehiclePictures("Milan").size(), 3u);
    // The position in the list is checked here, not just the presence of the picture, so
    // reordering the New York vehicles breaks this line.
    EXPECT_EQ(P::vehiclePictures("Newyork")[1], "Newyork_car_flipped.png");
    EXPECT_EQ(P::vehiclePictures("Paris"), (std::vector<std::string>{"Paris_car.png"}));
}

// Valid body types run from 0 to 5. Anything else is drawn as 0 and leaves a message in the log,
// so a damaged stored value still gives a picture name that exists in the numbering.
TEST(ItemPicturesBody, AStoredBodyTypeOutsideTheSixIsDrawnAsTheFirst) {
    struct Case {
        int stored, drawn;
        bool logged;
    };
    // 5 and 6 sit on either side of the upper limit. INT32_MIN has no positive counterpart in 32
    // bits, so a range check that negates the value or takes its absolute value would overflow on
    // it.
    const Case cases[] = {{0, 0, false},  {5, 5, false}, {6, 0, true},
                          {999, 0, true}, {-7, 0, true}, {INT32_MIN, 0, true}};
    for (const Case& c : cases) {
        // Adds the stored value to any failure message; without it the loop would not tell which
        // row failed.
        SCOPED_TRACE(c.stored);
        // Created anew for each row, and before the call, so that the row is judged by its own
        // messages.
        engine::LogCapture log;
        EXPECT_EQ(P::drawnBodyType(c.stored, "DBG_STREET"), c.drawn);
        // Checked in both directions: 6 must log "#DBG_STREET: body type 6 out of range, using 0",
        // while 0 and 5 must not log such a line. The tag is the one passed to drawnBodyType, so
        // the log names the caller.
        EXPECT_EQ(
            log.contains("#DBG_STREET: body type " + std::to_string(c.stored) + " out of range, using 0"),
            c.logged);
    }
}
