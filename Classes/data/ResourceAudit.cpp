/*
 * Checks the world, the localised texts and the resource pack, and reports what is wrong as lines
 * of text. Readers turn files into a world or a table of strings; the check functions take those
 * and return problem lists, where an empty list means nothing was found. deriveRequired walks the
 * world, the credit pictures and fixed names to build the list of needed files and frames.
 * formatRequired writes that list as text, parseRequired reads its entries back, and auditPack
 * compares a list with a directory.
 */
#include "data/ResourceAudit.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "data/Challenge.h"
#include "data/ItemPictures.h"
#include "data/WorldReader.h"
#include "engine/Plist.h"

namespace fs = std::filesystem;

namespace audit {

// Binary mode keeps the bytes as stored. False means the file could not be opened, and out is then
// unchanged.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

namespace {

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

// ---- World ---------------------------------------------------------------------------------------

bool parseWorld(const std::string& xml, const std::string& sourceName, World& world, std::string& error) {
    WorldReader reader;
    const bool ok = reader.readWorldText(xml, sourceName);
    // The cities are taken over even when reading failed, so world may then hold part of the data;
    // only the return value tells whether the read worked.
    world.cities = reader.takeCities();
    error = reader.error();
    return ok;
}

bool readWorld(const std::string& path, World& world, std::string& error) {
    // Emptied first, so a file that cannot be read does not leave the cities of an earlier call
    // behind.
    world = World{};
    std::string xml;
    if (!readFile(path, xml)) {
        error = "cannot read " + path;
        return false;
    }
    return parseWorld(xml, path, world, error);
}

// Goes city by city, shop by shop, item by item, and keeps going after a fault, so one run lists
// them together. Names met on the way are collected for the uniqueness rules, and flags such as
// anyJobShop are judged after the loop that sets them.
std::vector<std::string> checkWorld(const World& world) {
    std::vector<std::string> problems;
    auto fault = [&](std::string text) { problems.push_back(std::move(text)); };

    const auto& cities = world.cities;
    // The size is tested first because the else branch indexes cities 6 and 7; with seven cities
    // only the count is reported.
    if (cities.size() < 8) {
        fault("the world has " + std::to_string(cities.size()) +
              " cities; Tokyo and Rio must be cities 6 and 7");
    } else {
        if (cities[6]->name != "Tokyo")
            fault("city 6 must be \"Tokyo\" (its welcome popup is recorded by index)");
        if (cities[7]->name != "Rio")
            fault("city 7 must be \"Rio\" (its welcome popup is recorded by index)");
    }

    // The reader takes an empty text for a required key, but nothing named "" can be found.
    auto needTexts = [&](const std::string& where,
                         std::initializer_list<std::pair<const char*, const std::string*>> keys) {
        for (const auto& [key, text] : keys)
            if (text->empty()) fault(where + ": \"" + key + "\" is empty");
    };

    // Spans the whole world, unlike shopNames, which starts afresh for each city: two cities may
    // both have a shop of one name, but an item name may occur only once.
    std::unordered_map<std::string, std::string> itemOwner;  // item name -> "city / shop"
    std::unordered_set<std::string> cityNames;
    bool anyJobShop = false;
    for (const auto& cityRecord : cities) {
        const City& city = *cityRecord;
        needTexts("city " + inQuotes(city.name), {{"name", &city.name},
                                                  {"streetBkrdGraphic", &city.streetBkrdGraphic},
                                                  {"musicfile", &city.musicfile}});
        if (!cityNames.insert(city.name).second) fault("two cities are named " + inQuotes(city.name));
        if (city.cityShops.empty()) fault(city.name + " has no shops");
        // Both flags are set by the shops below and judged after them: a city needs a regular
        // shop, and at least one of its regular shops must be outside the names the buy-item
        // challenge skips.
        bool challengeShop = false;
        bool regularShop = false;
        std::unordered_set<std::string> shopNames;
        for (const auto& shopRecord : city.cityShops) {
            const Shop& shop = *shopRecord;
            const std::string where = city.name + " / " + inQuotes(shop.name);
            needTexts(where,
                      {{"name", &shop.name}, {"background", &shop.background}, {"graphic", &shop.graphic}});
            if (!shopNames.insert(shop.name).second) fault(where + ": two shops of the city share this name");
            // Relies on the shop types running from kShopRegular to kShopOutfitBuilder without a
            // gap. A type added beyond the last one is reported as unknown until this range is
            // widened.
            if (shop.shoptype < kShopRegular || shop.shoptype > kShopOutfitBuilder)
                fault(where + ": unknown shop type " + std::to_string(shop.shoptype));
            // Job shops are left out of the shelf rules from here on; a T-shirt shop is also let
            // off the colour.
            if (shop.shoptype != kShopJob && shop.stylesPerItem < 1)
                fault(where + ": stylesPerItem must be at least 1");
            if (shop.shoptype != kShopJob && shop.shopItems.empty())
                fault(where + ": a shop with a shelf needs items");
            if (shop.shoptype != kShopJob && shop.shoptype != kShopTShirt && !shop.hasColour)
                fault(where + ": needs a \"colour\" for its item frames");
            if (shop.shoptype == kShopJob) {
                anyJobShop = true;
                if (shop.salary <= 0 || shop.shifttime <= 0)
                    fault(where + ": a job shop needs a salary and a shifttime");
            }
            if (shop.shoptype == kShopRegular) {
                regularShop = true;
                // The pool of the buy-item challenge is the regular shops whose name is not
                // excluded. One with 3 styles is reported, because the draw goes up to style 4; an
                // excluded shop may have fewer.
                if (!isBuyChallengeExcludedShop(shop.name)) {
                    challengeShop = true;
                    if (shop.stylesPerItem < 4)
                        fault(where +
                              ": the buy-item challenge draws styles 1 to 4, so this shop needs 4 or more");
                }
            }
            if (shop.shoptype == kShopWheel && shop.shopItems.size() != 15)
                fault(where + ": a wheel has 15 segments but the shop lists " +
                      std::to_string(shop.shopItems.size()) + " items");
            if (shop.shoptype == kShopTShirt) {
                // The count is compared first and the loop stops at the first mismatch, so a wrong
                // number of items, a wrong name and a wrong order end in the same single report.
                bool cuts = shop.shopItems.size() == static_cast<size_t>(ItemPictures::kTShirtCuts);
                for (size_t k = 0; cuts && k < shop.shopItems.size(); ++k)
                    cuts = shop.shopItems[k]->name == ItemPictures::tshirtCutItem(static_cast<int>(k));
                if (!cuts) fault(where + ": a T-shirt shop sells exactly the four cuts, in order");
            }
            if (shop.shoptype == kShopFortune) {
                // rfind with position 0 can only match at the start, so this is a prefix test.
                for (size_t k = 0; k < shop.shopItems.size(); ++k)
                    if (shop.shopItems[k]->name.rfind("Hawaii_fortune_Item", 0) != 0)
                        fault(where + ": fortune item " + inQuotes(shop.shopItems[k]->name) +
                              " is not named after the present boxes (Hawaii_fortune_ItemNN)");
            }
            if (shop.shoptype == kShopOutfitBuilder) {
                const int n = shop.kimonoNumCategories, p = shop.kimonoItemsPerCategory;
                // The bounds come first because the product below makes sense only with both
                // numbers inside them; at most 6 * 9 = 54 items can be asked for.
                if (n < 1 || n > 6 || p < 1 || p > 9)
                    fault(where + ": an outfit builder needs 1 to 6 categories of 1 to 9 items");
                else if (shop.shopItems.size() != static_cast<size_t>(n * p))
                    fault(where + ": " + std::to_string(n) + " categories of " + std::to_string(p) +
                          " items need " + std::to_string(n * p) + " items, not " +
                          std::to_string(shop.shopItems.size()));
                else
                    for (int c = 0; c < n; ++c)
                        for (int k = 0; k < p; ++k) {
                            // Items lie category after category: with 9 per category, item 3 of
                            // category 2 is at 2 * 9 + 3 = 21, counting from 0 throughout.
                            const std::string expect = ItemPictures::builderItemName(shop.name, c, k);
                            if (shop.shopItems[c * p + k]->name != expect)
                                fault(where + ": item " + std::to_string(c * p + k) + " must be named " +
                                      inQuotes(expect));
                        }
            }
            // Collected before the items are checked, so a collection may name an item that comes
            // later on the shelf.
            std::unordered_set<std::string> shopItemNames;
            for (const auto& item : shop.shopItems) shopItemNames.insert(item->name);
            for (const auto& itemRecord : shop.shopItems) {
                const Item& item = *itemRecord;
                const std::string iw = where + " / " + inQuotes(item.name);
                needTexts(iw, {{"name", &item.name}});
                // emplace keeps the first owner of a name, so a repeat is reported with the shop
                // that had it first. The same test catches a name used twice within one shop.
                auto [it, fresh] = itemOwner.emplace(item.name, city.name + " / " + shop.name);
                if (!fresh)
                    fault(iw + ": the name is also used in " + it->second +
                          " (items are identified by name)");
                // Both ends are allowed: 0 and 20 pass, -1 and 21 are reported.
                if (item.type < 0 || item.type > 20)
                    fault(iw + ": type " + std::to_string(item.type) + " has no layer");
                if (item.buyCost <= 0) fault(iw + ": needs a price");
                if (item.collectionItems.size() > 3) fault(iw + ": a collection shows at most 3 members");
                for (const auto& memberRecord : item.collectionItems) {
                    const std::string& member = memberRecord->name;
                    if (member == item.name)
                        fault(iw + ": lists itself in its collection");
                    else if (!shopItemNames.count(member))
                        fault(iw + ": collection member " + inQuotes(member) +
                              " is not sold in the same shop");
                }
            }
        }
        // Reported only for a city that has a regular shop; one without gets the next message
        // instead of both.
        if (regularShop && !challengeShop)
            fault(city.name + ": the buy-item challenge needs a regular shop outside the names it skips");
        if (!regularShop)
            fault(city.name + ": needs a regular shop (visit-shop challenges, sales, vouchers)");
    }
    if (!anyJobShop) fault("the job challenge needs a job shop in some city");
    if (cities.size() < 2) fault("the visit-city challenge needs a second city");
    return problems;
}

// ---- Localisation -------------------------------------------------------------------------------

bool parseStringTable(const std::string& xml, StringTable& table, std::string& error) {
    // Cleared before parsing and filled only after it worked, so a failed call leaves an empty
    // table.
    table.clear();
    tinyxml2::XMLDocument doc;
    doc.Parse(xml.data(), xml.size());
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (doc.Error() || !root) {
        error = doc.Error() ? doc.ErrorStr() : "no root element";
        return false;
    }
    std::unordered_set<std::string> seen;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // Makes the same choices as Lumo_I18n's loader: only string elements, none without a name
        // or text, and the first text of a repeated key. The loader's limits on sizes and counts
        // are not applied here.
        if (std::string_view(e->Name()) != "string") continue;
        const char* name = e->Attribute("name");
        const char* text = e->GetText();
        if (!name || !text || !*text) continue;
        if (!seen.insert(name).second) continue;
        // Appended in file order, which the comparisons below follow in their reports; toMap gives
        // the lookup by key.
        table.emplace_back(name, text);
    }
    return true;
}

bool readStringTable(const std::string& path, StringTable& table, std::string& error) {
    std::string xml;
    if (!readFile(path, xml)) {
        error = "cannot read " + path;
        return false;
    }
    if (!parseStringTable(xml, table, error)) {
        // The parser was not told the path, so it is put in front here; the message for an
        // unreadable file has it already.
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::map<std::string, std::string> toMap(const StringTable& table) {
    return std::map<std::string, std::string>(table.begin(), table.end());
}

// These are the codes Lumo_I18n::langCodeForNumber answers for 1 to 11, in the same order, but
// nothing ties the two lists together: a new language has to be entered in both.
const std::vector<std::string>& translationLanguages() {
    static const std::vector<std::string> languages = {"zh", "fr", "it", "de", "es", "ru",
                                                       "nl", "pt", "sv", "pl", "tr"};
    return languages;
}

const std::vector<std::string>& shippedLanguages() {
    // Built once from translationLanguages with "en" in front, so the two lists cannot drift
    // apart.
    static const std::vector<std::string> languages = [] {
        std::vector<std::string> all = {"en"};
        for (const auto& lang : translationLanguages()) all.push_back(lang);
        return all;
    }();
    return languages;
}

std::vector<std::string> creditLines(const StringTable& table) {
    const auto map = toMap(table);
    std::vector<std::string> lines;
    // Credits count up from Credits_0 without a gap: with keys 0, 1 and 3 only two lines come
    // back. The loop normally ends at the first missing number; 1000 is only a cap.
    for (int i = 0; i < 1000; ++i) {
        auto it = map.find("Credits_" + std::to_string(i));
        if (it == map.end()) break;
        lines.push_back(it->second);
    }
    return lines;
}

std::vector<std::string> creditPictures(const StringTable& table) {
    std::vector<std::string> pictures;
    // A line counts as a picture when ".png" stands anywhere in it, and the whole line is then
    // taken as the file name.
    for (const auto& line : creditLines(table))
        if (line.find(".png") != std::string::npos) pictures.push_back(line);
    return pictures;
}

namespace {

// The parts of a text the game replaces or splits at: "[%…]" placeholders, the rating prompt's
// "%s" and the escaped blank line (the four characters \n\n).
std::multiset<std::string> textMarkers(const std::string& text) {
    // A multiset, so the number of times a marker occurs counts but its place does not: a
    // translation may move "%s" but not drop or double it.
    std::multiset<std::string> markers;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "[%") == 0) {
            const size_t end = text.find(']', i);
            // An opening without a closing bracket ends the scan, so markers after it are not
            // collected.
            if (end == std::string::npos) break;
            // The + 1 takes in the closing bracket, so "Hi [%name]" yields the marker "[%name]".
            markers.insert(text.substr(i, end - i + 1));
            i = end;
        } else if (text.compare(i, 2, "%s") == 0) {
            markers.insert("%s");
            // The loop's own ++i steps over one character of the marker, so only the rest is
            // skipped here: one for "%s", three for the four-character blank line.
            ++i;
        } else if (text.compare(i, 4, "\\n\\n") == 0) {
            markers.insert("\\n\\n");
            i += 3;
        }
    }
    return markers;
}

bool isIdentifierChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which the bytes of
    // UTF-8 text give where plain char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// getLocalisedString, getLocalised, localised, makeLocalisedLabel, … : a name that speaks of
// localising.
bool isLookupName(const std::string& name) {
    // find is case-sensitive, so the capital and the small l are both listed, each with s and with
    // z. The stem may stand anywhere in the name.
    for (const char* stem : {"Localised", "localised", "Localized", "localized"})
        if (name.find(stem) != std::string::npos) return true;
    return false;
}

}  // namespace

// Runs both ways: the first loop follows the English order and finds missing keys and changed
// markers, the last one finds keys that only the translation has. A marker message lists the
// English markers in full, not just the difference.
std::vector<std::string> compareTranslations(const StringTable& reference, const StringTable& other,
                                             const std::string& otherName) {
    std::vector<std::string> problems;
    const auto translated = toMap(other);
    for (const auto& [key, text] : reference) {
        auto it = translated.find(key);
        if (it == translated.end()) {
            problems.push_back(otherName + " lacks the key " + inQuotes(key));
            continue;
        }
        const auto want = textMarkers(text), have = textMarkers(it->second);
        if (want != have) {
            std::string list;
            for (const auto& m : want) list += (list.empty() ? "" : " ") + m;
            problems.push_back(otherName + ": " + inQuotes(key) + " must keep the markers {" + list +
                               "} of the English text");
        }
    }
    const auto english = toMap(reference);
    for (const auto& [key, text] : other)
        if (!english.count(key))
            problems.push_back(otherName + " has the key " + inQuotes(key) + " English lacks");
    return problems;
}

// A text equal to the English one is taken for a copy unless its key is in sameEverywhere, the
// place for texts that are rightly alike in both languages. Missing keys pass here;
// compareTranslations reports them.
std::vector<std::string> untranslatedCopies(const StringTable& reference, const StringTable& other,
                                            const std::set<std::string>& sameEverywhere,
                                            const std::string& otherName) {
    std::vector<std::string> problems;
    const auto translated = toMap(other);
    for (const auto& [key, text] : reference) {
        auto it = translated.find(key);
        if (it != translated.end() && it->second == text && !sameEverywhere.count(key))
            problems.push_back(otherName + ": " + inQuotes(key) + " is the English text " + inQuotes(text) +
                               " copied, not translated");
    }
    return problems;
}

std::vector<std::string> checkAndroidEscaping(const std::string& xml, const std::string& fileName) {
    // A plain scan rather than a regular expression: texts can be long, and the library's
    // matcher recurses per character.
    std::vector<std::string> problems;
    // Works on the raw file text, where a quote written as an XML entity is still an entity and
    // does not count as a bare quote. The quotes around the name attribute lie inside the tag,
    // before the part that is checked.
    size_t pos = 0;
    while ((pos = xml.find("<string", pos)) != std::string::npos) {
        const size_t open = xml.find('>', pos);
        // close takes over npos from open, so the single test below covers both a tag that never
        // ends and a missing end tag.
        const size_t close = open == std::string::npos ? open : xml.find("</string>", open);
        if (close == std::string::npos) break;
        std::string key;
        const size_t nameAt = xml.find("name=\"", pos);
        // The attribute must lie before the end of this tag; otherwise find has run on into a
        // later string, whose key would be reported here. 6 is the length of name= with its
        // opening quote.
        if (nameAt != std::string::npos && nameAt < open) {
            const size_t keyEnd = xml.find('"', nameAt + 6);
            if (keyEnd != std::string::npos && keyEnd < open)
                key = xml.substr(nameAt + 6, keyEnd - nameAt - 6);
        }
        for (size_t i = open + 1; i < close; ++i) {
            const char c = xml[i];
            // Looking back one character stays in range, as i starts just after the tag's closing
            // bracket.
            if ((c == '\'' || c == '"') && xml[i - 1] != '\\') {
                problems.push_back(fileName + ": " + inQuotes(key) + " has an unescaped " +
                                   (c == '\'' ? "apostrophe" : "double quote") + " (write \\" + c + ")");
                // Leaves after the first one, so a text with three bare apostrophes gives one
                // problem.
                break;
            }
        }
        // The end tag has a slash after its bracket, so the next search for an opening tag does
        // not find it again.
        pos = close;
    }
    return problems;
}

// From an opening bracket it looks back for the name and forward for the literal. In getLocalised(
// "Play" ) the name holds a lookup stem, so Play is recorded with its line; getLocalised(key) is
// passed over because no quote follows. Comments are scanned like code.
std::vector<KeyUse> keysLookedUpInText(const std::string& text, const std::string& fileName) {
    // A plain scan for NAME ( "KEY" with a lookup NAME, so that no pattern engine is needed.
    std::vector<KeyUse> uses;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        if (text[i] != '(') continue;
        size_t end = i;
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
        size_t start = end;
        while (start > 0 && isIdentifierChar(text[start - 1])) --start;
        // start == end means that no name stands before the bracket, as in a grouped expression.
        if (start == end || !isLookupName(text.substr(start, end - start))) continue;
        size_t q = i + 1;
        while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
        if (q >= text.size() || text[q] != '"') continue;
        std::string key;
        size_t k = q + 1;
        for (; k < text.size() && text[k] != '"' && text[k] != '\n'; ++k) {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the key.
            if (text[k] == '\\' && k + 1 < text.size()) ++k;
            key += text[k];
        }
        // The loop also stops at a line break or the end of the text, so this keeps only a literal
        // that was really closed.
        if (k < text.size() && text[k] == '"') uses.push_back({key, fileName, line});
    }
    return uses;
}

namespace {

// Runs a scanner over every C++ source under dir, in a stable order.
std::vector<KeyUse> scanSources(const std::string& dir,
                                std::vector<KeyUse> (*scan)(const std::string& text,
                                                            const std::string& fileName)) {
    std::vector<KeyUse> uses;
    std::error_code ec;
    // A directory that does not exist gives an empty list, not an error, so the caller cannot tell
    // it from sources without uses.
    if (!fs::is_directory(dir, ec)) return uses;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         ++it) {
        const auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string text;
        if (!readFile(path.string(), text)) continue;
        auto found = scan(text, path.string());
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

}  // namespace

std::vector<KeyUse> keysLookedUpInSources(const std::string& dir) {
    return scanSources(dir, keysLookedUpInText);
}

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    // The size is tested first because size() - n would wrap around for a string shorter than the
    // suffix.
    const size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// A name must start with a letter or digit and hold no blanks, slashes or percent signs, so the
// suffix "_shop.png" and the pattern "face_%d.png" are not taken for files, while "UI_Back.png"
// is.
bool isResourceName(const std::string& s) {
    if (s.empty() || !std::isalnum(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!isIdentifierChar(c) && c != '.' && c != '-') return false;
    for (const char* ext : {".png", ".wav", ".ogg", ".plist", ".pvr.ccz"})
        if (endsWith(s, ext)) return true;
    return false;
}

// The text next to a literal, blanks skipped: is it a "+"?
bool joinedBefore(const std::string& text, size_t open) {
    // A joined literal is only a piece of a name, as in city + "street.png", so
    // resourceLiteralsInText leaves it out. Only blanks and tabs are skipped here; a plus on
    // another line is not seen.
    size_t i = open;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    return i > 0 && text[i - 1] == '+';
}
bool joinedAfter(const std::string& text, size_t close) {
    size_t i = close + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i < text.size() && text[i] == '+';
}

}  // namespace

std::vector<KeyUse> resourceLiteralsInText(const std::string& text, const std::string& fileName) {
    // Just enough of C++'s lexing to find string literals: escapes inside them, and character
    // literals such as '"' (an apostrophe in a comment is left alone).
    std::vector<KeyUse> uses;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (c == '\'') {
            // A character literal is three characters long, or four with a backslash. For '"'
            // close is i + 2 and the loop goes on after it, so the quote inside does not open a
            // string. When no apostrophe stands there, as in don't, nothing is skipped.
            const size_t close = i + (i + 1 < text.size() && text[i + 1] == '\\' ? 3 : 2);
            if (close < text.size() && text[close] == '\'') i = close;
            continue;
        }
        if (c != '"') continue;
        std::string literal;
        size_t k = i + 1;
        for (; k < text.size() && text[k] != '"' && text[k] != '\n'; ++k) {
            if (text[k] == '\\' && k + 1 < text.size()) ++k;
            literal += text[k];
        }
        if (k >= text.size() || text[k] != '"') {
            // Puts i just before the line break, so the loop's next step lands on it and the line
            // is counted.
            i = k - 1;  // an unterminated literal ends at the line's end
            continue;
        }
        if (isResourceName(literal) && !joinedBefore(text, i) && !joinedAfter(text, k))
            uses.push_back({literal, fileName, line});
        // Goes on after the closing quote, which would otherwise be taken for the start of another
        // literal.
        i = k;
    }
    return uses;
}

std::vector<KeyUse> resourceLiteralsInSources(const std::string& dir) {
    return scanSources(dir, resourceLiteralsInText);
}

// Lists keys that a scan for literal lookups can miss, because they come from data or are put
// together from parts: the cities' names, product names 1 to 3, the star signs, the first credit
// line. A renamed city changes the keys with it.
std::vector<std::string> keysBuiltByCode(const World& world) {
    std::vector<std::string> keys;
    for (const auto& city : world.cities) keys.push_back(city->name);  // display names
    keys.push_back("IAP_Prompt_Title_0");
    for (int i = 1; i <= 3; ++i) keys.push_back("IAP_ProductName" + std::to_string(i));
    for (const char* sign : {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra", "Scorpio",
                             "Sagittarius", "Capricorn", "Aquarius", "Pisces"})
        keys.push_back(sign);
    keys.push_back("Credits_0");
    return keys;
}

// ---- Required resources --------------------------------------------------------------------------

namespace {

// Fills two forms of the list at once: lines is the text with its comments, entries the same files
// and frames for auditPack. A file or frame already seen is dropped from both, so a resource
// stands under the section that named it first, and the order of calls shapes the text.
class ListBuilder {
  public:
    explicit ListBuilder(RequiredList& list) : list_(list) {}

    void comment(const std::string& text) { list_.lines.push_back("# " + text); }
    void section(const std::string& title) {
        list_.lines.push_back("");
        comment(title);
    }
    void file(const std::string& name) {
        if (!seen_.insert(name).second) return;
        list_.lines.push_back(name);
        list_.entries.push_back({name, ""});
    }
    void frame(const std::string& sheet, const std::string& frameName) {
        // Files and frames share one set. A frame's key has a colon and a blank in it, which
        // parseRequired does not accept in a file name, so the two kinds do not get in each
        // other's way.
        if (!seen_.insert(sheet + ": " + frameName).second) return;
        list_.lines.push_back(sheet + ": " + frameName);
        list_.entries.push_back({sheet, frameName});
    }
    // A sheet description, its texture, and the texture the description must name.
    void sheet(const std::string& plist, const std::string& texture) {
        // The first texture named for a sheet is the one auditPack compares with; a later call
        // with another texture lists that file but makes no second pair.
        if (pairs_.insert(plist).second) list_.sheets.push_back({plist, texture});
        file(plist);
        file(texture);
    }

  private:
    // Held by reference: the list must outlive the builder.
    RequiredList& list_;
    std::unordered_set<std::string> seen_;
    std::unordered_set<std::string> pairs_;
};

const char* const kHeader[] = {
    "Every resource the game names, one per line: the contract between the world and localisation",
    "data and the generated pack in build/assets/. Written by `trendora-audit --write-required` from",
    "assets/World.txt, the values-*.xml files and the fixed names the screens use; the assets test",
    "fails when this file is out of date or when the pack lacks any line.",
    "",
    "Line forms:",
    "  NAME                 a file of the pack (picture, sheet description, texture, sound, music, data)",
    "  SHEET.plist: FRAME   a frame that the sheet description SHEET.plist must list",
    "A sheet description names its texture in metadata/textureFileName: the .pvr.ccz listed with it.",
    "Item shop sheets: ITEM_Texturedata_shop.plist lists the \"_shop.png\" frames; its texture is",
    "ITEM_Spritesheet_shop.pvr.ccz when that file is listed here, otherwise the worn texture",
    "ITEM_Spritesheet.pvr.ccz. Only items of the shops that the buy-item challenge skips have a shop",
    "texture of their own; every other item must not have one (the challenge would reject it).",
};

const char* const kSounds[] = {
    "menu_press.wav",
    "buy.wav",
    "menu_touch.wav",
    "otherclick.wav",
    "enter_shop.wav",
    "camera.wav",
    "card_refill.wav",
    "settings_press.wav",
    "sale.wav",
    "change_item.wav",
    "character_press.wav",
    "hawaii_street_loop_short1.ogg",
    "paris_street_loop.ogg",
    "newyork_street_loop.ogg",
    "milan_street_loop.ogg",
    "keyboard_type.wav",
    "round.wav",
    "stop.wav",
    "pickup.wav",
};

// Pictures the screens name directly.
const char* const kInterfacePictures[] = {
    "Item_Background.png",
    "Item_Button.png",
    "Pop-up_settings.png",
    "UI_Back.png",
    "UI_Back_selected.png",
    "UI_BottomBar.png",
    "UI_Button.png",
    "UI_Button_Long.png",
    "UI_Button_Long_selected.png",
    "UI_Button_floating.png",
    "UI_Button_floating_selected.png",
    "UI_Button_selected.png",
    "UI_Button_settings.png",
    "UI_Button_settings_selected.png",
    "UI_Intro_Tall.png",
    "UI_Money.png",
    "UI_Money_plus.png",
    "UI_Money_plus_selected.png",
    "UI_Music.png",
    "UI_Music_unselected.png",
    "UI_Settings.png",
    "UI_Settings_selected.png",
    "UI_Sfx.png",
    "UI_Sfx_unselected.png",
    "UI_button_menu_centre.png",
    "UI_button_menu_centre_selected.png",
    "UI_camera.png",
    "UI_camera_selected.png",
    "UI_cross.png",
    "UI_dim.png",
    "UI_location.png",
    "UI_location_selected.png",
    "UI_locked_box.png",
    "UI_map_background.png",
    "UI_map_here.png",
    "UI_map_new.png",
    "UI_map_plane.png",
    "UI_map_rio_popup.png",
    "UI_map_tokyo_popup.png",
    "UI_menu.png",
    "UI_padlock_big.png",
    "UI_phone.png",
    "UI_phone_selected.png",
    "UI_popup.png",
    "UI_settings_background.png",
    "UI_spinner.png",
    "UI_tick.png",
    "UI_tick_green.png",
    "UI_ticket_icon.png",
    "UI_work.png",
    "balloons_1.png",
    "balloons_2.png",
    "character_shadow.png",
    "charcreate_box.png",
    "charcreate_godray.png",
    "charcreate_heart.png",
    "charcreate_input.png",
    "charcreate_stand.png",
    "credit_bg.png",
    "credit_card.png",
    "credit_receipt.png",
    "credits_bg.png",
    "daily_spinner.png",
    "daily_spinner_pointer.png",
    "daily_spinner_shadow.png",
    "frame.png",
    "iap_background.png",
    "iap_border.png",
    "iap_large_button.png",
    "iap_medium_button.png",
    "iap_popup_button.png",
    "iap_price_tag.png",
    "iap_small_button.png",
    "loading_curtain_left.png",
    "loading_curtain_right.png",
    "objectives_description_one.png",
    "objectives_icon_background.png",
    "objectives_icon_camera.png",
    "objectives_icon_job.png",
    "objectives_icon_money.png",
    "objectives_icon_sale.png",
    "objectives_icon_shop.png",
    "objectives_image.png",
    "objectives_image_box.png",
    "objectives_text_tall.png",
    "objectives_tick.png",
    "osurf_background.png",
    "pg_answer_box.png",
    "pg_exit.png",
    "pg_icon.png",
    "pg_number_button.png",
    "photoshoot_icon_cameraroll.png",
    "photoshoot_icon_cameraroll_selected.png",
    "photoshoot_icon_email.png",
    "photoshoot_icon_email_selected.png",
    "photoshoot_icon_pin.png",
    "photoshoot_receipt.png",
    "price_cut.png",
    "settings_girl_01.png",
    "settings_girl_02.png",
    "shop_cart.png",
    "shop_cart_selected.png",
    "shop_coins.png",
    "shop_collection_layer0.png",
    "shop_collection_layer1.png",
    "shop_exclusive.png",
    "shop_light.png",
    "shop_overlay.png",
    "shop_sale_arrow.png",
    "shop_sale_banner.png",
    "shop_sale_box.png",
    "shop_star.png",
    "shop_style_button.png",
    "shop_swatch_selected.png",
    "snow.png",
    "splash.png",
    "splash_pelto_new.png",
    "street_exclusive.png",
    "street_pickup_dollar.png",
    "street_pickup_money.png",
    "tshirt_background.png",
    "tshirt_box.png",
    "tshirt_box_overlay.png",
    "tshirt_colours.png",
    "tshirt_colours_circle.png",
    "wardrobe_arrow.png",
    "wardrobe_arrow_grey.png",
    "wardrobe_arrow_selected.png",
    "wardrobe_back.png",
    "wardrobe_background.png",
    "wardrobe_item_background.png",
    "xmas_decoration_overlay.png",
    "xmas_snowverlay.png",
};

constexpr int kCashSparkleFrames = ItemPictures::kCashSparkleFrames;
constexpr int kElfFrames = ItemPictures::kElfFrames;
constexpr int kReindeerFrames = ItemPictures::kReindeerFrames;
constexpr int kStarSigns = 12;
constexpr int kPresentBoxes = 6;
constexpr int kChallengeStyles = 4;  // the challenge screen's present shows style 4

void addCity(ListBuilder& b, const City& city) {
    using P = ItemPictures;
    b.section("City " + city.name + ": street, passers-by, photo backdrops, shop signs and interiors");
    b.file(city.streetBkrdGraphic);
    const std::string street = P::streetSheet(city.name);
    b.sheet(street, P::streetTexture(city.name));
    // The shop's graphic serves twice: as a frame of the street sheet here, and further down to
    // name the logo and, for a regular shop, the sale logo.
    for (const auto& shop : city.cityShops) b.frame(street, shop->graphic);
    for (const char* decoration : {"lamppost.png", "tree1.png", "tree2.png"}) b.frame(street, decoration);
    // The street draws these from its sheet; the loose pictures and their own sheets stay in the
    // pack for the other screens and for packs whose street sheet lacks them.
    for (const std::string& piece : P::streetSheetPieces(city.name, city.numNPCTypes, city.numNPCFrames))
        b.frame(street, piece);
    b.file(P::streetLayer1(city.name));
    if (P::hasStreetLayer2(city.name)) b.file(P::streetLayer2(city.name));
    // Only a city named exactly "Xmas" brings in the elf and reindeer sheets; renaming it in the
    // data would drop them from the list.
    if (city.name == "Xmas") {
        b.sheet("Xmas_elf.plist", "Xmas_elf.pvr.ccz");
        for (int j = 1; j <= kElfFrames; ++j) b.frame("Xmas_elf.plist", P::elfFrame(j));
        b.sheet("Xmas_reindeer.plist", "Xmas_reindeer.pvr.ccz");
        for (int j = 1; j <= kReindeerFrames; ++j) b.frame("Xmas_reindeer.plist", P::reindeerFrame(j));
    }
    for (const auto& vehicle : P::vehiclePictures(city.name)) b.file(vehicle);
    // Kinds and frames are numbered from 1, the photo backdrops below from 0, and a count of 0
    // adds nothing. 3 kinds of 8 frames give 3 sheets and 24 frames.
    for (int kind = 1; kind <= city.numNPCTypes; ++kind) {
        const std::string stem = P::npcSheetStem(city.name, kind);
        b.sheet(stem + "_Texturedata.plist", stem + "_Spritesheet.pvr.ccz");
        for (int j = 1; j <= city.numNPCFrames; ++j)
            b.frame(stem + "_Texturedata.plist", P::npcFrame(stem, j));
    }
    for (int i = 0; i < city.numPhotoBackgrounds; ++i) {
        const std::string stem = P::photoBackgroundStem(city.name, i);
        b.sheet(stem + ".plist", stem + ".pvr.ccz");
        b.frame(stem + ".plist", stem + ".png");
    }
    for (const auto& shop : city.cityShops) {
        b.file(P::shopLogo(shop->graphic));
        if (shop->shoptype == kShopRegular)
            b.file(P::shopSaleLogo(shop->graphic));  // sales and vouchers: regular shops
        b.file(shop->background);
    }
}

void addShopItems(ListBuilder& b, RequiredList& list, const City& city, const Shop& shop) {
    using P = ItemPictures;
    if (shop.shoptype == kShopJob || shop.shopItems.empty()) return;
    b.comment(city.name + " / " + shop.name);
    // Among regular shops the excluded names get a shop texture of their own, and the rest form
    // the challenge pool, whose items must not have one. Other shop types fall in neither group:
    // their shop sheets use the worn texture, and an extra file is not forbidden.
    const bool ownShopTexture = shop.shoptype == kShopRegular && isBuyChallengeExcludedShop(shop.name);
    const bool challengePool = shop.shoptype == kShopRegular && !ownShopTexture;
    // At least one style is listed even when the shop gives 0 or less, so the items still get a
    // frame.
    const int styles = std::max(1, shop.stylesPerItem);
    for (const auto& record : shop.shopItems) {
        const Item& item = *record;
        if (P::isTShirt(item.name)) continue;  // drawn from whole pictures, listed with the designer
        b.sheet(P::wornSheet(item.name), P::wornTexture(item.name));
        for (int s = 0; s < styles; ++s) {
            b.frame(P::wornSheet(item.name), P::wornFrame(item.name, s));
            if (P::hasBackPart(item.name)) b.frame(P::wornSheet(item.name), P::wornBackFrame(item.name, s));
        }
        if (ownShopTexture) {
            b.sheet(P::shopSheet(item.name), P::shopOwnTexture(item.name));
            list.ownShopTextures.push_back(P::shopOwnTexture(item.name));
        } else {
            // The shop sheet is a description of its own but must name the worn texture, so both
            // descriptions point into one picture.
            b.sheet(P::shopSheet(item.name), P::wornTexture(item.name));
            if (challengePool) list.noShopTextures.push_back(P::shopOwnTexture(item.name));
        }
        for (int s = 0; s < styles; ++s) b.frame(P::shopSheet(item.name), P::shopFrame(item.name, s));
    }
}

}  // namespace

// Sections are added in a fixed order and the world is walked in its own order, so the same input
// gives the same text and a stored copy can be compared with it. Items sold in no shop are not
// listed, apart from the default clothing.
RequiredList deriveRequired(const World& world, const std::vector<std::string>& creditPictures) {
    using P = ItemPictures;
    RequiredList list;
    ListBuilder b(list);
    // An empty header line becomes a bare "#" and the others get "# " in front, so parseRequired
    // skips the whole header, its examples of line forms included.
    for (const char* line : kHeader) list.lines.push_back(std::string("#") + (*line ? " " : "") + line);

    b.section("Data files (copied from assets/)");
    b.file("World.txt");
    b.file("values-en.xml");
    for (const auto& lang : translationLanguages()) b.file("values-" + lang + ".xml");

    b.section("Sound effects and street ambience");
    for (const char* f : kSounds) b.file(f);

    b.section("Music: music name + \"_\" + menu/street/shop + \".ogg\"");
    // Cities may share a music name, and the two added below may already be among them; the
    // builder drops the repeats. One name gives three files.
    std::vector<std::string> music;
    for (const auto& city : world.cities) music.push_back(city->musicfile);
    music.push_back("newyork");  // main menu and tutorial
    music.push_back("paris");    // character creation and the allowance screen
    for (const auto& name : music)
        for (const char* kind : {"menu", "street", "shop"}) b.file(P::musicFile(name, kind));

    b.section("Interface pictures");
    // Sorted in a copy, so the array above may be kept in any order without changing the text.
    std::vector<std::string> ui(std::begin(kInterfacePictures), std::end(kInterfacePictures));
    std::sort(ui.begin(), ui.end());
    for (const auto& f : ui) b.file(f);

    b.section("Pictures named by localised texts (credit lines holding a picture file name)");
    for (const auto& f : creditPictures) b.file(f);

    b.section("Wardrobe category buttons, skin-tone and wardrobe buttons (one per skin tone)");
    // Seven categories with a plain and a selected icon each, 14 files.
    for (int c = 0; c < 7; ++c) {
        b.file(P::wardrobeCategoryIcon(c, false));
        b.file(P::wardrobeCategoryIcon(c, true));
    }
    for (int t = 0; t < P::kBodyTypes; ++t)
        for (bool selected : {false, true}) {
            b.file(P::raceChangeButton(t, selected));
            b.file(P::wardrobeSmallButton(t, selected));
            b.file(P::wardrobeLargeButton(t, selected));
        }

    b.section("Bodies (one per skin tone) and star signs");
    for (int t = 0; t < P::kBodyTypes; ++t) {
        b.file(P::bodyPicture(t));
        b.file(P::charCreateBodyPicture(t));
    }
    for (int i = 0; i < kStarSigns; ++i) b.file(P::starSignPicture(i));

    b.section("City map buttons and challenge icons, per city");
    for (const auto& city : world.cities) {
        b.file(P::mapButton(city->name, false));
        b.file(P::mapButton(city->name, true));
        b.file(P::challengeCityIcon(city->name));
    }

    b.section("Street HUD sheet");
    b.sheet(P::kHudSheet, P::kHudTexture);

    b.section("Street cash sparkle");
    const std::string sparkle = "street_pickup_money_sparkle_Texturedata.plist";
    b.sheet(sparkle, "street_pickup_money_sparkle_Spritesheet.pvr.ccz");
    for (int j = 1; j <= kCashSparkleFrames; ++j) b.frame(sparkle, P::cashSparkleFrame(j));

    b.section("Outfit builders");
    for (const char* builder : {"Kimono", "Carnival Dress"}) {
        // The number of categories is fixed here and not taken from the world, so a change of
        // kimonoNumCategories in the data needs one here too.
        const int categories = P::isCarnivalBuilder(builder) ? 6 : 4;
        for (int c = 0; c < categories; ++c) {
            b.file(P::builderCategoryPicture(builder, c, false));
            b.file(P::builderCategoryPicture(builder, c, true));
        }
        b.file(P::builderTotalBar(builder));
    }

    b.section("T-shirt designer: four cuts and 25 designs, worn (tinted) and in the designer");
    for (int k = 0; k < P::kTShirtCuts; ++k) {
        b.file(P::tshirtWornPicture(P::tshirtCutItem(k)));
        b.file(P::tshirtCutShopPicture(k));
    }
    for (int d = 0; d < P::kTShirtDesigns; ++d) {
        b.file(P::tshirtDesignPicture(d, false));
        b.file(P::tshirtDesignPicture(d, true));
    }

    // Starts at the 4 the challenge screen needs and only grows: a fortune shop with 3 styles
    // leaves it at 4, one with 6 makes it 6.
    int presentStyles = kChallengeStyles;
    // The index in this list is the slot that picks the box, so the items must be added in shelf
    // order.
    std::vector<std::string> fortuneItems;
    for (const auto& city : world.cities)
        for (const auto& shop : city->cityShops)
            if (shop->shoptype == kShopFortune) {
                presentStyles = std::max(presentStyles, shop->stylesPerItem);
                for (const auto& item : shop->shopItems) fortuneItems.push_back(item->name);
            }
    b.section(
        "Presents (fortune shop): six wrapped boxes; the box of shelf slot i is (i mod 6) + 1. Each box");
    b.comment("also lists frames under the names of the items it wraps, which a style change looks up");
    for (int box = 1; box <= kPresentBoxes; ++box) {
        b.sheet(P::presentSheet(box), P::presentTexture(box));
        for (int s = 0; s < presentStyles; ++s) b.frame(P::presentSheet(box), P::presentFrame(box, s));
        // By the rule in the section title, slots 0, 6 and 12 go to box 1 and slot 7 to box 2. A
        // wrapped item gets one frame per present style in its box; two items with 4 styles add 8.
        for (size_t slot = 0; slot < fortuneItems.size(); ++slot)
            if (P::presentBoxForSlot(static_cast<int>(slot)) == box)
                for (int s = 0; s < presentStyles; ++s)
                    b.frame(P::presentSheet(box), P::presentFrameForItem(fortuneItems[slot], s));
    }

    b.section("Default clothing, one style per skin tone");
    // Default clothes use the skin tone as the style index, so the number of frames is kBodyTypes
    // and not a shop's stylesPerItem.
    for (const auto& item : P::defaultItems()) {
        b.sheet(P::wornSheet(item), P::wornTexture(item));
        for (int t = 0; t < P::kBodyTypes; ++t) b.frame(P::wornSheet(item), P::wornFrame(item, t));
    }

    for (const auto& city : world.cities) {
        addCity(b, *city);
        b.section("City " + city->name + ": item sheets (worn, and shop)");
        for (const auto& shop : city->cityShops) addShopItems(b, list, *city, *shop);
    }
    return list;
}

// Uses lines, not entries, so comments and blank lines are kept; a list that is not empty ends
// with a line break.
std::string formatRequired(const RequiredList& list) {
    std::string out;
    for (const auto& line : list.lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// Reads back the entries alone; the sheet pairs and the two lists of shop textures are not
// recovered from the text. On a bad line it stops, and entries holds what came before it.
bool parseRequired(const std::string& text, std::vector<Required>& entries, std::string& error) {
    entries.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a Windows line end, which would become part of the
        // name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first colon with a blank after it: "A.plist: b.png" gives the file
        // "A.plist" and the frame "b.png", which starts 2 characters after the colon.
        const auto colon = line.find(": ");
        Required r;
        if (colon == std::string::npos) {
            r.file = line;
        } else {
            r.file = line.substr(0, colon);
            r.frame = line.substr(colon + 2);
        }
        // The file part may hold no blank, the frame may. "A.png B.png" is refused, and so is a
        // sheet with nothing after its colon and blank.
        if (r.file.empty() || r.file.find(' ') != std::string::npos ||
            (colon != std::string::npos && r.frame.empty())) {
            error = "line " + std::to_string(number) + " is neither NAME nor SHEET: FRAME: " + line;
            return false;
        }
        entries.push_back(std::move(r));
    }
    return true;
}

// ---- The pack ---------------------------------------------------------------------------------

namespace {

// Result of reading one sheet description: error is set when readable is false, frames and texture
// are filled when it is true.
struct SheetInfo {
    bool readable = false;
    std::string error;
    std::unordered_set<std::string> frames;
    std::string texture;  // metadata/textureFileName, "" when absent
};

// Parses a sheet on the first request and keeps the result, failures included, since many frames
// ask for the same one. References from get stay valid while the cache lives, because an
// unordered_map does not move its elements when it grows.
class SheetCache {
  public:
    explicit SheetCache(std::string dir) : dir_(std::move(dir)) {}

    const SheetInfo& get(const std::string& name) {
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
        SheetInfo info;
        std::string xml;
        if (!readFile((fs::path(dir_) / name).string(), xml)) {
            info.error = "missing";
        } else {
            std::string error;
            engine::Value root = engine::Plist::parse(xml, name, engine::Plist::Options{}, &error);
            // Only the frames dictionary is required; a sheet that names no texture stays
            // readable, and auditPack then has no texture to compare.
            if (!root.isDictionary() || !root["frames"].isDictionary()) {
                info.error = "not a sheet description" + (error.empty() ? "" : ": " + error);
            } else {
                info.readable = true;
                for (const auto& [frame, _] : root["frames"].asDictionary()) info.frames.insert(frame);
                info.texture = root["metadata"]["textureFileName"].asString();
            }
        }
        return cache_.emplace(name, std::move(info)).first->second;
    }

  private:
    std::string dir_;
    std::unordered_map<std::string, SheetInfo> cache_;
};

bool existsNonEmpty(const fs::path& path) {
    std::error_code ec;
    // On failure file_size answers the largest value, which would pass as non-empty, so ec is
    // tested last.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// The signature a file of this kind starts with, or "" when the kind has none to check.
std::string expectedSignature(const std::string& name) {
    // A hex escape runs on for as long as hex digits follow; this one ends at the P, so the string
    // is four bytes long.
    if (endsWith(name, ".png")) return "\x89PNG";
    if (endsWith(name, ".pvr.ccz")) return "CCZ!";
    if (endsWith(name, ".ogg")) return "OggS";
    if (endsWith(name, ".wav")) return "RIFF";
    return "";
}

bool hasSignature(const fs::path& path, const std::string& signature) {
    std::ifstream in(path, std::ios::binary);
    std::string head(signature.size(), '\0');
    // A file shorter than the signature makes read fail and counts as not matching.
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == signature;
}

}  // namespace

// Makes three passes: the entries, the textures that the sheets name, and the textures that must
// be absent. The counters count entries looked at, not problems.
PackReport auditPack(const std::string& packDir, const RequiredList& list) {
    PackReport report;
    std::error_code ec;
    // Without the directory the required files would be reported as missing one by one, so a
    // single problem is given and the counters stay as they were.
    if (!fs::is_directory(packDir, ec)) {
        report.problems.push_back("no pack at " + packDir);
        return report;
    }
    SheetCache sheets(packDir);
    std::unordered_set<std::string> reportedSheets;
    for (const auto& r : list.entries) {
        // An empty frame marks an entry for a whole file.
        if (r.frame.empty()) {
            ++report.filesChecked;
            const fs::path path = fs::path(packDir) / r.file;
            const std::string signature = expectedSignature(r.file);
            // A missing or empty file gets the first message only; the signature is read when the
            // file is there. The PNG signature is shown without its first byte, which is not
            // printable.
            if (!existsNonEmpty(path))
                report.problems.push_back("missing " + r.file);
            else if (!signature.empty() && !hasSignature(path, signature))
                report.problems.push_back(r.file + " is not a file of its kind (no \"" +
                                          (signature[0] == '\x89' ? std::string("PNG") : signature) +
                                          "\" signature)");
            continue;
        }
        ++report.framesChecked;
        const SheetInfo& info = sheets.get(r.file);
        if (!info.readable) {
            // An unreadable sheet is reported once, not again for each of its frames; in a
            // readable one each lacking frame is a problem of its own.
            if (reportedSheets.insert(r.file).second) report.problems.push_back(r.file + ": " + info.error);
            continue;
        }
        if (!info.frames.count(r.frame)) report.problems.push_back(r.file + " lacks the frame " + r.frame);
    }
    for (const auto& pair : list.sheets) {
        const SheetInfo& info = sheets.get(pair.sheet);
        // A sheet that could not be read or names no texture is passed over here, as there is
        // nothing to compare.
        if (info.readable && !info.texture.empty() && info.texture != pair.texture)
            report.problems.push_back(pair.sheet + " names the texture " + info.texture + " instead of " +
                                      pair.texture);
    }
    // The reverse of the checks above: here a file that exists is the problem.
    for (const auto& texture : list.noShopTextures)
        if (fs::exists(fs::path(packDir) / texture, ec))
            report.problems.push_back(
                texture + " must not exist: the buy-item challenge skips items with a shop texture");
    return report;
}

}  // namespace audit
