// The required-resource list: up to date with the data, derived by the naming rules, and met by
// the generated pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "data/ResourceAudit.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes as they are: binary mode keeps line endings untouched, so the comparison with
// the generated list is exact. A file that cannot be opened gives an empty string rather than an
// error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Ends in a slash, so callers append a bare file name. The macro must expand to a string literal,
// because it is joined to "/assets/" at compile time.
const std::string kAssets = TRENDORA_SOURCE_DIR "/assets/";

// Builds the list afresh from the world file and the English strings, which supply the credit
// pictures. The reads are checked with EXPECT because ASSERT needs a function returning void;
// after a failed read the derivation still runs on whatever was loaded, so look at the first
// failure before the later ones.
audit::RequiredList derived() {
    audit::World world;
    audit::StringTable en;
    std::string error;
    EXPECT_TRUE(audit::readWorld(kAssets + "World.txt", world, error)) << error;
    EXPECT_TRUE(audit::readStringTable(kAssets + "values-en.xml", en, error)) << error;
    return audit::deriveRequired(world, audit::creditPictures(en));
}

// Flattens entries to the spelling the tests below use: a plain file is "Paris_layer2.png", a
// frame is "Xmas_elf.plist: Xmas_elf_28.png". Being a set, it drops order and merges duplicates,
// so it suits membership checks only.
std::set<std::string> lineSet(const audit::RequiredList& list) {
    std::set<std::string> s;
    for (const auto& r : list.entries) s.insert(r.frame.empty() ? r.file : r.file + ": " + r.frame);
    return s;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Makes a small sheet description: the frame names are keys under "frames", with empty
// dictionaries as values, and the texture name sits under "metadata". The names go in unescaped,
// so they must hold no XML special characters.
std::string sheet(const std::string& texture, const std::vector<std::string>& frames) {
    std::string xml = "<plist><dict><key>frames</key><dict>";
    for (const auto& f : frames) xml += "<key>" + f + "</key><dict/>";
    xml += "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + texture +
           "</string></dict></dict></plist>";
    return xml;
}

}  // namespace

TEST(RequiredResources, CommittedListMatchesTheData) {
    const std::string want = audit::formatRequired(derived());
    // Compares inside EXPECT_TRUE so that a mismatch prints the hint on how to regenerate the
    // file, and not two whole lists.
    EXPECT_TRUE(readText(kAssets + "required_resources.txt") == want)
        << "assets/required_resources.txt is out of date: run build/trendora-audit --write-required "
           "assets/required_resources.txt";
}

TEST(RequiredResources, ListParsesBackToTheSameEntries) {
    const auto list = derived();
    std::vector<audit::Required> parsed;
    std::string error;
    ASSERT_TRUE(audit::parseRequired(audit::formatRequired(list), parsed, error)) << error;
    // Stops here on a size mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(parsed.size(), list.entries.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].file, list.entries[i].file);
        EXPECT_EQ(parsed[i].frame, list.entries[i].frame);
    }
    // A line of three words must be refused, so the parser cannot quietly take a malformed list.
    EXPECT_FALSE(audit::parseRequired("a b c\n", parsed, error));
}

// A sample of names each rule must produce from the real world file.
TEST(RequiredResources, DerivesEveryKindOfName) {
    const auto lines = lineSet(derived());
    // The names must match in full, frames with their sheet. The fortune entries show the wrap:
    // Item07 Colour02 is looked for on the sheet of Item01, because the boxes run from 1 to 6 and
    // (7 - 1) % 6 + 1 = 1.
    for (const char* want : {
             "World.txt",
             "values-de.xml",
             "buy.wav",
             "hawaii_street_loop_short1.ogg",
             "rio_shop.ogg",
             "newyork_menu.ogg",
             "UI_dim.png",
             "credits_logo.png",
             "wardrobe_icon_hair_selected.png",
             "UI_RaceChange06_selected.png",
             "charcreate_body03.png",
             "charcreate_starsign12.png",
             "UI_map_hollywood_selected.png",
             "objectives_icon_xmas.png",
             "street_pickup_money_sparkle_Texturedata.plist: street_pickup_money_sparkle010.png",
             "Tokyo_kimono_category_kimono_selected.png",
             "Rio_carnivaldress_category_shorts.png",
             "Newyork_t-shirt_style_03.png",
             "Newyork_t-shirt_style_03_shop.png",
             "Newyork_t-shirt_design_25_shop.png",
             "Hawaii_fortune_Item03_Texturedata_present.plist: Hawaii_fortune_Item03_Colour04_present.png",
             "Hawaii_fortune_Item01_Texturedata_present.plist: Hawaii_fortune_Item07_Colour02_present.png",
             "Default_Item04_Texturedata.plist: Default_Item04_Colour06.png",
             "Paris_background.png",
             "ParisStreet_Texturedata.plist: Paris_gown_town.png",
             "ParisStreet_Texturedata.plist: tree2.png",
             "Paris_layer2.png",
             "Hawaii_layer1.png",
             "Milan_tram.png",
             "Newyork_car_flipped.png",
             "Tokyo_motorbike.png",
             "Xmas_elf.plist: Xmas_elf_28.png",
             "Xmas_reindeer.plist: Xmas_reindeer_15.png",
             "Newyork_npc05_Texturedata.plist: Newyork_npc05_010.png",
             "Paris_bg11.plist: Paris_bg11.png",
             "Xmas_bg01.pvr.ccz",
             "logo_Rio_lets_carnival.png",
             "sale_logo_Rio_lets_carnival.png",
             "Tokyo_maid_cafe_interior.png",
             "Rio_slots_rio_Item16_Texturedata.plist: Rio_slots_rio_Item16_Colour06_Back.png",
             "Paris_belle_Item06_Spritesheet_shop.pvr.ccz",
             "Paris_belle_Item06_Texturedata_shop.plist: Paris_belle_Item06_Colour02_shop.png",
             "Tokyo_kimono_Cat4_Item04_Texturedata_shop.plist: Tokyo_kimono_Cat4_Item04_Colour04_shop.png",
             "Rio_wheel_rio_Item08_Texturedata.plist: Rio_wheel_rio_Item08_Colour01.png",
         })
        EXPECT_TRUE(lines.count(want)) << want;
    // The counterpart of the sample above: names that a rule applied too widely would produce. For
    // example, Rio_wheel_rio_Item08 must have Colour01 but no Colour02.
    for (const char* absent : {
             "Hawaii_layer2.png",              // only five cities have a second layer
             "sale_logo_Tokyo_maid_cafe.png",  // sales are for regular shops
             "Xmas_car.png",                   // the elf and the reindeer instead
             "Paris_gown_town_Item01_Texturedata.plist: Paris_gown_town_Item01_Colour02.png",  // one style
             "Rio_wheel_rio_Item08_Texturedata.plist: Rio_wheel_rio_Item08_Colour02.png",
             "Newyork_t-shirt_style_01_Texturedata.plist",  // T-shirts are whole pictures
             "Hollywood_npc01_Texturedata.plist",           // Hollywood borrows Milan's walkers
             "Milan_moda_Item01_Spritesheet_shop.pvr.ccz",  // challenge items use the worn texture
         })
        EXPECT_FALSE(lines.count(absent)) << absent;
}

TEST(RequiredResources, AuditReportsEveryKindOfFault) {
    const fs::path dir = fs::path(TRENDORA_BUILD_DIR) / "test-tmp" / "audit-pack";
    // Clears what an earlier run may have left: a failing ASSERT below returns before the clean-up
    // at the end, and a stale b.png would hide the missing file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    audit::RequiredList list;
    // One entry for each situation: a.png is good, b.png is not written, c.wav has the wrong
    // contents, s.plist has one of its two frames, and t.plist is not a sheet at all.
    list.entries = {{"a.png", ""},         {"b.png", ""},         {"c.wav", ""},
                    {"s.plist", "f1.png"}, {"s.plist", "f2.png"}, {"t.plist", "x.png"}};
    // Pairs a description with the texture it must name. The file written below names another one,
    // which gives a fault separate from the missing frame.
    list.sheets = {{"s.plist", "s.pvr.ccz"}};
    // Here the rule is reversed: the file's presence is the fault, so it is written to the pack on
    // purpose.
    list.noShopTextures = {"forbidden.pvr.ccz"};
    // Only the start of a PNG signature, yet no fault is expected for it, so the check on kind
    // must be content with these bytes. The hex escape ends at P, which is not a hex digit.
    writeFile(dir / "a.png", "\x89PNG\r\n");
    // The opening bytes of an Ogg stream under a .wav name, so the file exists but its contents
    // contradict its extension.
    writeFile(dir / "c.wav", "OggS");
    writeFile(dir / "s.plist", sheet("other.pvr.ccz", {"f1.png"}));
    writeFile(dir / "t.plist", "<plist><array/></plist>");
    writeFile(dir / "forbidden.pvr.ccz", "x");
    const auto report = audit::auditPack(dir.string(), list);
    // The order matters, as the loop compares by index: faults of the entries in list order, then
    // the sheet's texture, then the forbidden file. Each text need only occur within the reported
    // problem.
    const std::vector<std::string> want = {"missing b.png",
                                           "c.wav is not a file of its kind",
                                           "s.plist lacks the frame f2.png",
                                           "t.plist: not a sheet description",
                                           "s.plist names the texture other.pvr.ccz instead of s.pvr.ccz",
                                           "forbidden.pvr.ccz must not exist"};
    ASSERT_EQ(report.problems.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(report.problems[i].find(want[i]), std::string::npos) << report.problems[i];
    // The six entries split evenly: a.png, b.png and c.wav have no frame, while f1.png, f2.png and
    // x.png are frames.
    EXPECT_EQ(report.filesChecked, 3u);
    EXPECT_EQ(report.framesChecked, 3u);
    fs::remove_all(dir);
}

// The generated pack holds every name. Skipped until the generator has written build/assets.
TEST(RequiredResources, GeneratedPackIsComplete) {
    const std::string pack = TRENDORA_BUILD_DIR "/assets";
    // The skip leaves the test at once, so nothing is derived or audited without a pack.
    if (!fs::is_directory(pack)) GTEST_SKIP() << "no generated pack at " << pack;
    const auto report = audit::auditPack(pack, derived());
    // Caps the output at 50 separate failures, since an outdated pack could lack a great many
    // names; the final check still gives the full count.
    size_t shown = 0;
    for (const auto& p : report.problems)
        if (shown++ < 50) ADD_FAILURE() << p;
    EXPECT_TRUE(report.ok()) << report.problems.size() << " faults in " << pack;
}

// Every resource name spelt out whole in the game's code is on the list (so the generator makes
// it and the audit checks it). A name missing here belongs in the fixed lists of
// Classes/data/ResourceAudit.cpp (then run trendora-audit --write-required).
TEST(RequiredResources, NamesSpeltOutInTheCodeAreRequired) {
    std::set<std::string> required;
    // Unlike lineSet, this keeps the bare frame name without its sheet, because a literal in the
    // code is compared as a single name.
    for (const auto& r : derived().entries) required.insert(r.frame.empty() ? r.file : r.frame);
    // Named by the code but never loaded from the pack.
    const std::set<std::string> notLoaded = {
        "objectives_icon_.png",  // the challenge icon of a city without a picture word, by design absent
    };
    for (const char* dir : {"/Classes", "/app"})
        for (const auto& use : audit::resourceLiteralsInSources(std::string(TRENDORA_SOURCE_DIR) + dir))
            EXPECT_TRUE(required.count(use.key) || notLoaded.count(use.key))
                << use.file << ":" << use.line << " names \"" << use.key
                << "\", which the required list lacks";
}

TEST(RequiredResources, FindsWholeNamesButNotFragments) {
    // Three lines of source, each with a trap: an apostrophe inside a comment, a quote held in a
    // character literal, and escaped quotes inside a string. Mistaking one for a string boundary
    // would upset the names after it.
    const std::string code =
        "sprite(\"UI_Back.png\");  // the player's \"shop_star.png\"\n"
        "char q = '\"'; name = city + \"_layer1.png\"; other = \"logo_\" + graphic;\n"
        "log(\"a \\\"quoted\\\" word\"); file(\"buy.wav\"); x = \"Rio_car.png\" + y; z = "
        "\"Xmas_elf_%02d.png\";\n";
    // Literals joined with + on either side are fragments, and "Xmas_elf_%02d.png" is a pattern,
    // so none of them count. A whole name in a comment does count, as shop_star.png shows.
    const auto found = audit::resourceLiteralsInText(code, "x.cpp");
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.key + "@" + std::to_string(f.line));
    EXPECT_EQ(names, (std::vector<std::string>{"UI_Back.png@1", "shop_star.png@1", "buy.wav@3"}));
}
