#pragma once
// The names of every picture, sprite sheet and sound the game derives from its data: item
// pictures (worn, shop, present, T-shirt, outfit builder), shop signs, street sheets and layers,
// passers-by, photo backdrops, per-skin-tone buttons and the music files. Screens, the resource
// audit and the tests all take names from here, so a name is spelt in exactly one place.
//
// Style numbers count from 1 in names: a style index s (0-based, as stored in `boughtStyle`) is
// written "Colour0" + (s + 1) with no further zero-filling, so index 9 gives "Colour010".
#include <string>
#include <vector>

class ItemPictures {
  public:
    // "Colour0" + (styleIndex + 1).
    static std::string styleSuffix(int styleIndex);

    // --- Worn pictures (the avatar) ---------------------------------------------------------
    static std::string wornSheet(const std::string& item);    // item + "_Texturedata.plist"
    static std::string wornTexture(const std::string& item);  // item + "_Spritesheet.pvr.ccz"
    static std::string wornFrame(const std::string& item, int styleIndex);
    static std::string wornBackFrame(const std::string& item, int styleIndex);  // "..._Back.png"
    // Items drawn a second time behind the body.
    static bool hasBackPart(const std::string& item);
    // Pets are drawn in front of everything, whatever their type.
    static bool isPet(const std::string& item);
    // Items that take the place of the hair (no default hair under them).
    static bool replacesHair(const std::string& item);

    // --- Shop pictures (shelf, wardrobe, wheel, fortune, builder, exclusive panel, challenges) -
    static std::string shopSheet(const std::string& item);       // item + "_Texturedata_shop.plist"
    static std::string shopOwnTexture(const std::string& item);  // item + "_Spritesheet_shop.pvr.ccz"
    // The texture the shop frames lie in: the item's own shop texture when it exists, else the
    // worn texture.
    static std::string shopTexture(const std::string& item, bool ownShopTextureExists);
    static std::string shopFrame(const std::string& item, int styleIndex);

    // --- Outfit builders ----------------------------------------------------------------------
    // "Rio_carnivaldress_" for the shop named "Carnival Dress", "Tokyo_kimono_" for any other.
    static std::string builderPrefix(const std::string& shopName);
    static bool isCarnivalBuilder(const std::string& shopName);
    // The item name of category / item index (both 0-based): prefix + "Cat" + (c + 1) + "_Item0"
    // + (k + 1).
    static std::string builderItemName(const std::string& shopName, int category, int item);
    static std::string builderFrame(const std::string& shopName, int category, int item, int styleIndex);
    // Category pictures, by category index; empty past the variant's last category.
    static std::string builderCategoryPicture(const std::string& shopName, int category, bool selected);
    static std::string builderTotalBar(const std::string& shopName);
    // The places the carnival builder's scrolling skips: shorts (category 5) items 3 and 4,
    // tops (category 1) item 4.
    static bool isSkippedBuilderPlace(const std::string& shopName, int category, int item);

    // --- Presents (fortune shop) ---------------------------------------------------------------
    static int presentBoxForSlot(int slot);  // (slot mod 6) + 1
    static std::string presentSheet(int box);
    static std::string presentTexture(int box);
    static std::string presentFrame(int box, int styleIndex);
    // The present frame looked up under an item's own name (used on a style change).
    static std::string presentFrameForItem(const std::string& item, int styleIndex);

    // The street HUD's sheet, packed copies of its loose pictures.
    static constexpr const char* kHudSheet = "UI_HUD_Texturedata.plist";
    static constexpr const char* kHudTexture = "UI_HUD_Spritesheet.pvr.ccz";

    // --- T-shirts -------------------------------------------------------------------------------
    static constexpr int kTShirtCuts = 4;
    static constexpr int kTShirtDesigns = 25;
    static bool isTShirt(const std::string& item);
    static std::string tshirtCutItem(int cutIndex);                 // "Newyork_t-shirt_style_0" + (cut + 1)
    static std::string tshirtWornPicture(const std::string& item);  // item + ".png"
    static std::string tshirtCutShopPicture(int cutIndex);          // cut item + "_shop.png"
    // "Newyork_t-shirt_design_0d" for d = designIndex + 1 up to 9, "Newyork_t-shirt_design_d"
    // from 10; + ".png" (worn, wardrobe) or "_shop.png" (designer).
    static std::string tshirtDesignPicture(int designIndex, bool designer);

    // --- Body and default clothing -------------------------------------------------------------
    static constexpr int kBodyTypes = 6;
    // The body every picture of a player is drawn for: her stored body type when it names one of
    // the six, else 0, logged as "#`tag`: body type N out of range, using 0" (a damaged or
    // hand-edited save must not leave a button or the body without a picture).
    static int drawnBodyType(int bodyType, const char* tag);
    // The default item of an empty slot, or "" when the slot has none.
    static std::string defaultItemForType(int type);
    static std::vector<std::string> defaultItems();          // Default_Item01 … Default_Item04
    static std::string bodyPicture(int bodyType);            // "charcreate_body0" + (b + 1) + ".png"
    static std::string charCreateBodyPicture(int bodyType);  // "charcreate_default0" + (b + 1) + ".png"
    static std::string raceChangeButton(int bodyType, bool selected);
    static std::string wardrobeSmallButton(int bodyType, bool selected);
    static std::string wardrobeLargeButton(int bodyType, bool selected);
    static std::string starSignPicture(int index);  // "charcreate_starsign" + two digits + ".png"
    // Wardrobe category icon words, by category index 0 to 6.
    static std::vector<std::string> wardrobeCategoryWords();
    static std::string wardrobeCategoryIcon(int category, bool selected);

    // --- Shops on the street --------------------------------------------------------------------
    static std::string shopLogo(const std::string& graphic);      // "logo_" + graphic
    static std::string shopSaleLogo(const std::string& graphic);  // "sale_logo_" + graphic

    // --- Streets ------------------------------------------------------------------------------
    static std::string streetSheet(const std::string& city);    // city + "Street_Texturedata.plist"
    static std::string streetTexture(const std::string& city);  // city + "Street_Spritesheet.pvr.ccz"
    static std::string streetLayer1(const std::string& city);   // city + "_layer1.png"
    static std::string streetLayer2(const std::string& city);   // city + "_layer2.png"
    // Milan, Newyork and Hollywood put the layer-2 picture beside each front; Paris and Xmas use
    // it as a foreground strip.
    static bool hasStreetLayer2(const std::string& city);
    // Every picture the two vehicles of a city may show (none in Xmas, which has the elf and the
    // reindeer instead).
    static std::vector<std::string> vehiclePictures(const std::string& city);
    // Passers-by: Hollywood, Tokyo and Rio borrow the sheets of Milan, Paris and Hawaii.
    static std::string npcPrefix(const std::string& city);
    static std::string npcSheetStem(const std::string& city, int kind);  // prefix + "_npc" + 2 digits
    static std::string npcFrame(const std::string& stem, int frame);     // stem + "_0" + frame + ".png"
    static std::string elfFrame(int frame);                              // "Xmas_elf_" + 2 digits
    static std::string reindeerFrame(int frame);                         // "Xmas_reindeer_" + 2 digits
    static std::string cashSparkleFrame(int frame);  // "street_pickup_money_sparkle0" + frame + ".png"
    static constexpr int kElfFrames = 28;
    static constexpr int kReindeerFrames = 15;
    static constexpr int kCashSparkleFrames = 10;
    static constexpr const char* kCashNote = "street_pickup_money.png";
    // What a city's street sheet holds besides its fronts, lamp post and trees, so that a whole
    // street segment draws from one texture: the ground strip and layer-2 picture, the vehicles
    // (the Christmas riders' frames), the walker frames of the city's `npcKinds` kinds of
    // `npcFrames` frames, the cash note and its sparkle frames. Each keeps its own name: a loose
    // picture's (listed as a packed file) or a frame of the sheet it also lives in.
    static std::vector<std::string> streetSheetPieces(const std::string& city, int npcKinds, int npcFrames);
    static std::string mapButton(const std::string& city, bool selected);
    // The challenge screen's visit-city icon; "objectives_icon_.png" for an unknown city.
    static std::string challengeCityIcon(const std::string& city);

    // --- Photo backdrops ------------------------------------------------------------------------
    // city + "_bg0" + (i + 1) up to index 8, city + "_bg" + (i + 1) from index 9.
    static std::string photoBackgroundStem(const std::string& city, int index);

    // --- Music --------------------------------------------------------------------------------
    // name + "_" + kind + ".ogg", kind being "menu", "street" or "shop".
    static std::string musicFile(const std::string& name, const std::string& kind);
};
