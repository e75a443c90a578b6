#pragma once
// The resource audit: derives every resource name the game will ask for from the world file,
// the localisation files and the fixed names of the screens, writes that list (the contract with
// the generated pack, assets/required_resources.txt), and checks a pack directory against it —
// files present with the signature of their kind, sheet descriptions listing their frames and
// naming their textures.
//
// It also checks the localisation files: keys the code looks up, keys every language must have,
// placeholders kept in translation and the Android escaping the reader expects.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/City.h"
#include "engine/Ref.h"

namespace audit {

// The whole file at `path` (a plain path, not a resource name); false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

// ---- The world ---------------------------------------------------------------------------------
// The records the game's own reader (WorldReader) builds, so the audit judges exactly the world
// the game will load.
struct World {
    std::vector<engine::RefPtr<City>> cities;
};

// Reads World.txt from a file path. An unreadable file, a malformed list or a missing required key
// answers false with the game reader's message, which names the city, shop, item and key.
bool readWorld(const std::string& path, World& world, std::string& error);
bool parseWorld(const std::string& xml, const std::string& sourceName, World& world, std::string& error);

// What the game's rules need of a world beyond its format: the city order, unique item names,
// wheels of 15 items, outfit builders whose items follow the builder's naming, collections of at
// most three members of the same shop, T-shirt and fortune shops named as their pictures require,
// and for the daily challenges a job shop, a second city and in every city a regular shop the
// buy-item challenge may pick, with at least the four styles that challenge draws from; no empty
// names or picture names. One readable line per fault.
std::vector<std::string> checkWorld(const World& world);

// ---- Localisation files ----------------------------------------------------------------------
// Entries in file order, read as the game reads them: "string" children of the root with a
// "name" attribute and non-empty text; the first of two equal keys wins.
using StringTable = std::vector<std::pair<std::string, std::string>>;
bool readStringTable(const std::string& path, StringTable& table, std::string& error);
bool parseStringTable(const std::string& xml, StringTable& table, std::string& error);
std::map<std::string, std::string> toMap(const StringTable& table);

// Codes of the translations shipped beside English ("values-" + code + ".xml"), each with every
// English key. A language joins only when its file is whole.
const std::vector<std::string>& translationLanguages();
// English, then the translations.
const std::vector<std::string>& shippedLanguages();

// The texts of "Credits_0", "Credits_1", … up to the first missing number.
std::vector<std::string> creditLines(const StringTable& table);
// Credit lines that are picture files (contain ".png").
std::vector<std::string> creditPictures(const StringTable& table);

// Localisation faults: keys of `reference` missing from `other`, placeholders ("[%…]", "%s")
// of a reference text missing from its translation. Each problem is one readable line.
// Keys of `other` that `reference` lacks are faults too.
std::vector<std::string> compareTranslations(const StringTable& reference, const StringTable& other,
                                             const std::string& otherName);
// Texts of `other` that are the reference text unchanged, a translation forgotten; keys in
// `sameEverywhere` (names, file names, blank lines) may read the same.
std::vector<std::string> untranslatedCopies(const StringTable& reference, const StringTable& other,
                                            const std::set<std::string>& sameEverywhere,
                                            const std::string& otherName);
// Raw-file faults the Android rules forbid: an apostrophe or double quote in a text without a
// backslash before it.
std::vector<std::string> checkAndroidEscaping(const std::string& xml, const std::string& fileName);
// Keys looked up with a string literal in C++ sources under `dir` (getLocalisedString,
// getLocalised, localised or any call named for localising, with a literal key), with the file
// and line of each use.
struct KeyUse {
    std::string key, file;
    int line = 0;
};
std::vector<KeyUse> keysLookedUpInSources(const std::string& dir);
std::vector<KeyUse> keysLookedUpInText(const std::string& text, const std::string& fileName);
// Resource names the code spells out whole: string literals ending in ".png", ".wav", ".ogg",
// ".plist" or ".pvr.ccz" that are not joined to other text with "+" (those are fragments of a
// derived name), with the file and line of each.
std::vector<KeyUse> resourceLiteralsInText(const std::string& text, const std::string& fileName);
std::vector<KeyUse> resourceLiteralsInSources(const std::string& dir);
// Keys that the code builds from parts and the data supplies: city names, the coin-pack titles
// and names, the star signs.
std::vector<std::string> keysBuiltByCode(const World& world);

// ---- Required resources ----------------------------------------------------------------------
struct Required {
    std::string file;   // a file of the pack, or the sheet description holding `frame`
    std::string frame;  // empty for a file
};

struct SheetPair {
    std::string sheet, texture;
};

struct RequiredList {
    std::vector<std::string> lines;            // the list file's lines, comments included
    std::vector<Required> entries;             // every requirement, in list order
    std::vector<SheetPair> sheets;             // sheet descriptions and the texture each must name
    std::vector<std::string> ownShopTextures;  // shop textures an item must have
    std::vector<std::string> noShopTextures;   // shop textures an item must not have
};

RequiredList deriveRequired(const World& world, const std::vector<std::string>& creditPictures);
std::string formatRequired(const RequiredList& list);
// Parses the list file's form back into entries (comments and blank lines skipped).
bool parseRequired(const std::string& text, std::vector<Required>& entries, std::string& error);

// ---- The pack ----------------------------------------------------------------------------------
struct PackReport {
    std::vector<std::string> problems;
    size_t filesChecked = 0;
    size_t framesChecked = 0;
    bool ok() const { return problems.empty(); }
};
PackReport auditPack(const std::string& packDir, const RequiredList& list);

}  // namespace audit
