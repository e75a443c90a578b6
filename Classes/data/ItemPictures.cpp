/*
 * Builds file and frame names by joining an item, shop or city name with fixed prefixes, suffixes
 * and numbers, and answers a few yes/no questions by comparing names. Apart from the log line in
 * drawnBodyType the functions only compute from their arguments: they keep no changing state, open
 * no files and do not check that a picture exists. Indexes passed in are mostly 0-based and become
 * 1-based in the name, while box, kind and frame numbers are written as given. Larger names are
 * made from smaller ones, so a change to styleSuffix or builderPrefix reaches every name built on
 * it.
 */
#include "data/ItemPictures.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/Log.h"

namespace {

// Pads to at least two digits: 5 gives "05", 12 gives "12", and 100 would stay "100". The buffer
// has room for any 32-bit int with its sign.
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Compares whole names, with case, so a name that merely starts with a listed one does not match.
bool oneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

std::string ItemPictures::styleSuffix(int styleIndex) {
    return "Colour0" + std::to_string(styleIndex + 1);
}

std::string ItemPictures::wornSheet(const std::string& item) {
    return item + "_Texturedata.plist";
}
std::string ItemPictures::wornTexture(const std::string& item) {
    return item + "_Spritesheet.pvr.ccz";
}
// Item "Default_Item02" with style index 0 gives "Default_Item02_Colour01.png"; wornBackFrame puts
// "_Back" after the same stem.
std::string ItemPictures::wornFrame(const std::string& item, int styleIndex) {
    return item + "_" + styleSuffix(styleIndex) + ".png";
}
std::string ItemPictures::wornBackFrame(const std::string& item, int styleIndex) {
    return item + "_" + styleSuffix(styleIndex) + "_Back.png";
}

// The two Cat6 entries are names that builderItemName produces for the carnival shop, category 5,
// items 0 and 1, so a change to that pattern must be made here too.
bool ItemPictures::hasBackPart(const std::string& item) {
    return oneOf(item, {"Hawaii_aloha_Item02", "Rio_forest_Item06", "Rio_carnivaldress_Cat6_Item01",
                        "Rio_carnivaldress_Cat6_Item02", "Rio_lets_carnival_Item05", "Rio_slots_rio_Item16",
                        "Rio_soccer_baby_Item06", "Rio_stylish_summer_Item06", "Rio_wheel_rio_Item07",
                        "Tokyo_zhuanpandian_Item14", "Tokyo_school_days_Item04", "Tokyo_sweet_lady_Item03",
                        "Tokyo_slot_machine_Item01"});
}

// Searches for a fragment instead of a whole name, so every number after "_Item" counts without
// being listed.
bool ItemPictures::isPet(const std::string& item) {
    return item.find("Newyork_pet_Item") != std::string::npos ||
           item.find("Xmas_christmas_pet_Item") != std::string::npos;
}

bool ItemPictures::replacesHair(const std::string& item) {
    return item == "Tokyo_sweet_lady_Item01" || item == "Rio_street_chic_Item04";
}

std::string ItemPictures::shopSheet(const std::string& item) {
    return item + "_Texturedata_shop.plist";
}
std::string ItemPictures::shopOwnTexture(const std::string& item) {
    return item + "_Spritesheet_shop.pvr.ccz";
}
// The caller finds out whether the file exists and passes the answer in. Only the texture falls
// back to the worn one; shopSheet and shopFrame keep their shop names either way.
std::string ItemPictures::shopTexture(const std::string& item, bool ownShopTextureExists) {
    return ownShopTextureExists ? shopOwnTexture(item) : wornTexture(item);
}
std::string ItemPictures::shopFrame(const std::string& item, int styleIndex) {
    return item + "_" + styleSuffix(styleIndex) + "_shop.png";
}

bool ItemPictures::isCarnivalBuilder(const std::string& shopName) {
    return shopName == "Carnival Dress";
}
std::string ItemPictures::builderPrefix(const std::string& shopName) {
    return isCarnivalBuilder(shopName) ? "Rio_carnivaldress_" : "Tokyo_kimono_";
}
// For "Carnival Dress", category 1, item 2 this gives "Rio_carnivaldress_Cat2_Item03". The 0
// before the item number is fixed text, so item index 9 would give "_Item010".
std::string ItemPictures::builderItemName(const std::string& shopName, int category, int item) {
    return builderPrefix(shopName) + "Cat" + std::to_string(category + 1) + "_Item0" +
           std::to_string(item + 1);
}
std::string ItemPictures::builderFrame(const std::string& shopName, int category, int item, int styleIndex) {
    return builderItemName(shopName, category, item) + "_" + styleSuffix(styleIndex) + "_shop.png";
}

std::string ItemPictures::builderCategoryPicture(const std::string& shopName, int category, bool selected) {
    // Position in each array is the category index, so the order matters: in the carnival list 1
    // is tops and 5 is shorts, the numbers isSkippedBuilderPlace tests.
    static const std::array<const char*, 4> kimono = {"hats", "shoes", "obis", "kimono"};
    static const std::array<const char*, 6> carnival = {"wings", "tops",      "bracelets",
                                                        "hats",  "necklaces", "shorts"};
    // Rejected first, because the later checks look only at the upper end and a negative value
    // would index before the array.
    if (category < 0) return "";
    if (isCarnivalBuilder(shopName)) {
        // The carnival variant shows its selected button as the same picture, enlarged.
        if (category >= static_cast<int>(carnival.size())) return "";
        return std::string("Rio_carnivaldress_category_") + carnival[category] + ".png";
    }
    // The kimono list is shorter, so categories 4 and 5 give an empty name here but a picture in
    // the carnival variant.
    if (category >= static_cast<int>(kimono.size())) return "";
    return std::string("Tokyo_kimono_category_") + kimono[category] + (selected ? "_selected.png" : ".png");
}

std::string ItemPictures::builderTotalBar(const std::string& shopName) {
    return builderPrefix(shopName) + "total_bar.png";
}

bool ItemPictures::isSkippedBuilderPlace(const std::string& shopName, int category, int item) {
    if (!isCarnivalBuilder(shopName)) return false;
    return (category == 5 && (item == 3 || item == 4)) || (category == 1 && item == 4);
}

int ItemPictures::presentBoxForSlot(int slot) {
    // In C++ the remainder of a negative number is negative or zero; adding 6 and reducing again
    // brings it into 0 to 5. Slot 7 gives box 2, and slot -1 goes through -1 and 5 to box 6.
    return ((slot % 6) + 6) % 6 + 1;
}
std::string ItemPictures::presentSheet(int box) {
    return "Hawaii_fortune_Item0" + std::to_string(box) + "_Texturedata_present.plist";
}
std::string ItemPictures::presentTexture(int box) {
    return "Hawaii_fortune_Item0" + std::to_string(box) + "_Spritesheet_present.pvr.ccz";
}
std::string ItemPictures::presentFrame(int box, int styleIndex) {
    // The box's own item name goes through presentFrameForItem, so both lookups share one pattern:
    // box 2, style 0 gives "Hawaii_fortune_Item02_Colour01_present.png".
    return presentFrameForItem("Hawaii_fortune_Item0" + std::to_string(box), styleIndex);
}
std::string ItemPictures::presentFrameForItem(const std::string& item, int styleIndex) {
    return item + "_" + styleSuffix(styleIndex) + "_present.png";
}

bool ItemPictures::isTShirt(const std::string& item) {
    return oneOf(item, {"Newyork_t-shirt_style_01", "Newyork_t-shirt_style_02", "Newyork_t-shirt_style_03",
                        "Newyork_t-shirt_style_04"});
}
// Cut indexes 0 to 3 give exactly the four names isTShirt accepts; adding a cut means extending
// that list and kTShirtCuts.
std::string ItemPictures::tshirtCutItem(int cutIndex) {
    return "Newyork_t-shirt_style_0" + std::to_string(cutIndex + 1);
}
std::string ItemPictures::tshirtWornPicture(const std::string& item) {
    return item + ".png";
}
std::string ItemPictures::tshirtCutShopPicture(int cutIndex) {
    return tshirtCutItem(cutIndex) + "_shop.png";
}
std::string ItemPictures::tshirtDesignPicture(int designIndex, bool designer) {
    // Padding is decided on the 1-based number: index 8 gives "design_09" and index 9 gives
    // "design_10".
    const int d = designIndex + 1;
    std::string stem = d <= 9 ? "Newyork_t-shirt_design_0" + std::to_string(d)
                              : "Newyork_t-shirt_design_" + std::to_string(d);
    return stem + (designer ? "_shop.png" : ".png");
}

std::string ItemPictures::defaultItemForType(int type) {
    // The case numbers are ItemCategory values from Item.h. Only mouth make-up, 13, has a default
    // among the make-up types; 2 and 12 fall through to the empty name.
    switch (type) {
        case 0:
            return "Default_Item01";  // hair
        case 4:
            return "Default_Item02";  // top
        case 13:
            return "Default_Item03";  // mouth make-up
        case 6:
            return "Default_Item04";  // pants
        default:
            return "";
    }
}
std::vector<std::string> ItemPictures::defaultItems() {
    // Holds the same four names as defaultItemForType, so the two must change together.
    return {"Default_Item01", "Default_Item02", "Default_Item03", "Default_Item04"};
}

int ItemPictures::drawnBodyType(int bodyType, const char* tag) {
    // Accepts 0 to 5. A value of 6 is logged and drawn as 0, which keeps the name builders below
    // within the six numbered pictures.
    if (bodyType >= 0 && bodyType < kBodyTypes) return bodyType;
    engine::log("#%s: body type %d out of range, using 0", tag, bodyType);
    return 0;
}

// Adds 1 without a range check, as do the button names below, so the index should already have
// passed through drawnBodyType.
std::string ItemPictures::bodyPicture(int bodyType) {
    return "charcreate_body0" + std::to_string(bodyType + 1) + ".png";
}
std::string ItemPictures::charCreateBodyPicture(int bodyType) {
    return "charcreate_default0" + std::to_string(bodyType + 1) + ".png";
}
std::string ItemPictures::raceChangeButton(int bodyType, bool selected) {
    return "UI_RaceChange0" + std::to_string(bodyType + 1) + (selected ? "_selected.png" : ".png");
}
std::string ItemPictures::wardrobeSmallButton(int bodyType, bool selected) {
    return "UI_Wardrobe_small0" + std::to_string(bodyType + 1) + (selected ? "_selected.png" : ".png");
}
std::string ItemPictures::wardrobeLargeButton(int bodyType, bool selected) {
    return "UI_Wardrobe_large0" + std::to_string(bodyType + 1) + (selected ? "_selected.png" : ".png");
}
std::string ItemPictures::starSignPicture(int index) {
    return "charcreate_starsign" + twoDigits(index + 1) + ".png";
}

std::vector<std::string> ItemPictures::wardrobeCategoryWords() {
    // These positions are wardrobe categories, not ItemCategory values: 1 is accessories here but
    // a necklace there.
    return {"hair", "accessories", "makeup", "shoes", "jacket", "dresses", "shorts"};
}
std::string ItemPictures::wardrobeCategoryIcon(int category, bool selected) {
    const auto words = wardrobeCategoryWords();
    // The bound comes from the word list itself, so a word added there gets its icon name without
    // a change here.
    if (category < 0 || category >= static_cast<int>(words.size())) return "";
    return "wardrobe_icon_" + words[category] + (selected ? "_selected.png" : ".png");
}

std::string ItemPictures::shopLogo(const std::string& graphic) {
    return "logo_" + graphic;
}
std::string ItemPictures::shopSaleLogo(const std::string& graphic) {
    return "sale_logo_" + graphic;
}

std::string ItemPictures::streetSheet(const std::string& city) {
    return city + "Street_Texturedata.plist";
}
std::string ItemPictures::streetTexture(const std::string& city) {
    return city + "Street_Spritesheet.pvr.ccz";
}
std::string ItemPictures::streetLayer1(const std::string& city) {
    return city + "_layer1.png";
}
std::string ItemPictures::streetLayer2(const std::string& city) {
    return city + "_layer2.png";
}
bool ItemPictures::hasStreetLayer2(const std::string& city) {
    return oneOf(city, {"Milan", "Newyork", "Hollywood", "Paris", "Xmas"});
}

std::vector<std::string> ItemPictures::vehiclePictures(const std::string& city) {
    if (city == "Xmas") return {};
    // Hollywood uses Milan's pictures, so these names do not always begin with the city asked for.
    if (city == "Hollywood") return {"Milan_scooter.png", "Milan_car.png"};
    if (city == "Milan") return {"Milan_car.png", "Milan_scooter.png", "Milan_tram.png"};
    if (city == "Tokyo") return {"Tokyo_car.png", "Tokyo_motorbike.png"};
    if (city == "Newyork") return {"Newyork_car.png", "Newyork_car_flipped.png"};
    // Cities not named above, such as Paris, have a single car under their own name,
    // "Paris_car.png".
    return {city + "_car.png"};
}

std::string ItemPictures::npcPrefix(const std::string& city) {
    if (city == "Hollywood") return "Milan";
    if (city == "Tokyo") return "Paris";
    if (city == "Rio") return "Hawaii";
    return city;
}
std::string ItemPictures::npcSheetStem(const std::string& city, int kind) {
    // The borrowed prefix applies here, so Tokyo with kind 3 gives "Paris_npc03", and npcFrame
    // turns that stem and frame 2 into "Paris_npc03_02.png".
    return npcPrefix(city) + "_npc" + twoDigits(kind);
}
std::string ItemPictures::npcFrame(const std::string& stem, int frame) {
    return stem + "_0" + std::to_string(frame) + ".png";
}
std::string ItemPictures::elfFrame(int frame) {
    return "Xmas_elf_" + twoDigits(frame) + ".png";
}
std::string ItemPictures::reindeerFrame(int frame) {
    return "Xmas_reindeer_" + twoDigits(frame) + ".png";
}
std::string ItemPictures::cashSparkleFrame(int frame) {
    return "street_pickup_money_sparkle0" + std::to_string(frame) + ".png";
}

// The list depends on the city. Tokyo with 2 kinds of 4 frames gets 1 ground strip, no layer 2, 2
// vehicles, 8 walker frames, the cash note and 10 sparkles, 22 names in all.
std::vector<std::string> ItemPictures::streetSheetPieces(const std::string& city, int npcKinds,
                                                         int npcFrames) {
    std::vector<std::string> out{streetLayer1(city)};
    if (hasStreetLayer2(city)) out.push_back(streetLayer2(city));
    for (const std::string& v : vehiclePictures(city)) out.push_back(v);
    // vehiclePictures returns nothing for Xmas, so the riders' 28 and 15 frames stand in for
    // vehicles.
    if (city == "Xmas") {
        for (int j = 1; j <= kElfFrames; ++j) out.push_back(elfFrame(j));
        for (int j = 1; j <= kReindeerFrames; ++j) out.push_back(reindeerFrame(j));
    }
    // Kinds and frames count from 1, and zero for either adds no walkers.
    for (int kind = 1; kind <= npcKinds; ++kind)
        for (int j = 1; j <= npcFrames; ++j) out.push_back(npcFrame(npcSheetStem(city, kind), j));
    out.push_back(kCashNote);
    for (int j = 1; j <= kCashSparkleFrames; ++j) out.push_back(cashSparkleFrame(j));
    return out;
}

std::string ItemPictures::mapButton(const std::string& city, bool selected) {
    std::string lower = city;
    // Lowers only A to Z, independent of the locale: "Newyork" selected gives
    // "UI_map_newyork_selected.png".
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return "UI_map_" + lower + (selected ? "_selected.png" : ".png");
}

std::string ItemPictures::challengeCityIcon(const std::string& city) {
    static const std::array<std::pair<const char*, const char*>, 8> words = {{{"Paris", "paris"},
                                                                              {"Newyork", "newyork"},
                                                                              {"Hawaii", "hawaii"},
                                                                              {"Milan", "milan"},
                                                                              {"Xmas", "xmas"},
                                                                              {"Hollywood", "hollywood"},
                                                                              {"Tokyo", "tokyo"},
                                                                              {"Rio", "rio"}}};
    for (const auto& [name, word] : words)
        if (city == name) return std::string("objectives_icon_") + word + ".png";
    return "objectives_icon_.png";
}

std::string ItemPictures::photoBackgroundStem(const std::string& city, int index) {
    // The test is on the 0-based index: 8 still gets the zero and gives "_bg09", while 9 gives
    // "_bg10".
    return index <= 8 ? city + "_bg0" + std::to_string(index + 1) : city + "_bg" + std::to_string(index + 1);
}

std::string ItemPictures::musicFile(const std::string& name, const std::string& kind) {
    return name + "_" + kind + ".ogg";
}
