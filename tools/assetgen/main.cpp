// assetgen: writes every picture and sound the game names into the resource directory.
//   assetgen --data <assets dir> --out <dir> [--threads N]
//   assetgen --contact-sheet <pack dir> <out.png>      every item in every style
//   assetgen --ui-contact-sheet <pack dir> <out.png>   every UI picture
//   assetgen --verify <pack dir>                       re-reads every sheet and texture
//   assetgen --sheet-report <pack dir>                 every sheet texture's size and fill
//   assetgen --previews <assets dir> <pack dir> <out dir>  streets, shop windows and dressed girls
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Contact.h"
#include "Pack.h"
#include "Sheet.h"
#include "World.h"

using namespace assetgen;

namespace {

// Every language the game can show; a code without a file is skipped.
const char* const kLanguages[] = {"en", "zh", "fr", "it", "de", "es", "ru", "nl", "pt", "sv", "pl", "tr"};

// Returns 2 so that a wrong command line can be told from a run that failed, which exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: assetgen --data DIR --out DIR [--threads N]\n"
                 "       assetgen --contact-sheet PACKDIR OUT.png\n"
                 "       assetgen --ui-contact-sheet PACKDIR OUT.png\n"
                 "       assetgen --verify PACKDIR\n"
                 "       assetgen --sheet-report PACKDIR\n"
                 "       assetgen --previews DATADIR PACKDIR OUTDIR\n");
    return 2;
}

// Creates a directory with its parents by testing every prefix that ends at a slash or at the end
// of the path: "a/b/c" tries "a", then "a/b", then "a/b/c". An empty path creates nothing and
// succeeds.
bool makeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        // The loop runs one step past the last character so that a final component without a
        // trailing slash is created too.
        if (i == path.size() || path[i] == '/') {
            // An absolute path gives an empty prefix at its first slash, and a doubled leading
            // slash gives "/"; neither needs creating.
            if (!cur.empty() && cur != "/") {
                struct stat st;
                if (stat(cur.c_str(), &st) != 0 && mkdir(cur.c_str(), 0755) != 0) return false;
            }
        }
        if (i < path.size()) cur += path[i];
    }
    return true;
}

bool fileExists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Fixed resource names, one a line; '#' starts a comment; the first word of a line is the name.
std::vector<std::string> readNameList(const std::string& path) {
    // A list that cannot be opened yields no lines and so an empty result, without an error. Blank
    // and comment-only lines are dropped, so no returned name is empty; generate relies on that
    // when it looks at a name's last character.
    std::vector<std::string> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos) continue;
        size_t b = line.find_first_of(" \t\r", a);
        // A line "logo.png big" gives "logo.png". A checklist line "a.plist: hat.png" gives
        // "a.plist:" with its colon, which is how generate recognises frame entries.
        out.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
    }
    return out;
}

// Every line of the checklist must be in the pack: a file, or a frame its sheet lists.
int checkRequired(const std::string& listPath, const std::string& out) {
    std::ifstream f(listPath);
    std::string line;
    int missing = 0;
    // Frame names by sheet file, filled on first use, so a sheet named on hundreds of lines is
    // parsed once.
    std::map<std::string, std::set<std::string>> sheetFrames;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // A line "a.plist: hat.png" splits into the sheet "a.plist" and the frame "hat.png", the +
        // 2 below stepping over the colon and space. A line without that pair names a plain file.
        size_t colon = line.find(": ");
        std::string file = colon == std::string::npos ? line : line.substr(0, colon);
        if (colon == std::string::npos) {
            if (!fileExists(out + "/" + file)) {
                // At most 20 misses are printed, files and frames together, while the count goes
                // on to the full total.
                if (missing < 20) std::fprintf(stderr, "assetgen: missing %s\n", file.c_str());
                ++missing;
            }
            continue;
        }
        std::string frame = line.substr(colon + 2);
        auto it = sheetFrames.find(file);
        if (it == sheetFrames.end()) {
            std::vector<SheetFrameInfo> frames;
            std::string tex, e;
            std::set<std::string> names;
            // A sheet that cannot be read is stored with an empty set, so each frame listed for it
            // counts as missing and the read is not tried again.
            if (readSheetPlist(out + "/" + file, frames, tex, e))
                for (auto& fr : frames) names.insert(fr.name);
            it = sheetFrames.emplace(file, std::move(names)).first;
        }
        if (!it->second.count(frame)) {
            if (missing < 20)
                std::fprintf(stderr, "assetgen: missing frame %s in %s\n", frame.c_str(), file.c_str());
            ++missing;
        }
    }
    return missing;
}

// Street and dressing previews of every city, composed from the written pack.
int writePreviews(const std::string& data, const std::string& pack, const std::string& outDir) {
    World world;
    std::string err;
    if (!loadWorld(data + "/World.txt", world, err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    makeDirs(outDir);
    std::vector<std::vector<std::string>> outfits;
    for (const WCity& c : world.cities) {
        std::vector<std::string> fronts;
        for (const WShop& s : c.shops) fronts.push_back(s.graphic);
        double spacing = c.name == "Newyork" ? 296 : c.name == "Xmas" ? 380 : 330;
        for (const WShop& s : c.shops) {
            // The first shop of type 0 with at least three items stands for the city. The break
            // below keeps it to one picture, as the file name carries only the city's name.
            if (s.shoptype != 0 || s.items.size() < 3) continue;
            std::vector<std::pair<std::string, double>> items;
            for (size_t i = 0; i < 3; ++i) {
                int t = s.items[i].type;
                double dy = t == 0               ? -98
                            : t == 1             ? -100
                            : t == 5             ? -90
                            : t == 7             ? -84
                            : t == 10 || t == 11 ? -100
                                                 : -96;
                items.push_back({s.items[i].name, dy});
            }
            writeShopPreview(pack, "logo_" + s.graphic, s.background, s.colour, items,
                             outDir + "/shop_" + c.name + ".png");
            break;
        }
        writeStreetPreview(pack, c.name, c.streetBkrdGraphic, fronts, spacing,
                           outDir + "/street_" + c.name + ".png");
        // One outfit per city: whatever the city sells of each kind, over the default clothing.
        std::map<int, std::string> byType;
        // The first item found of each type wins, in shop order and then item order. Names
        // containing "t-shirt" are passed over.
        for (const WShop& s : c.shops)
            for (const WItem& it : s.items)
                if (!byType.count(it.type) && it.name.find("t-shirt") == std::string::npos)
                    byType[it.type] = it.name;
        std::vector<std::string> outfit;
        // A type 5 item takes the place of types 4 and 6. With one present, neither their default
        // items nor the city's own are added, even if the city sells them.
        bool dress = byType.count(5);
        if (!byType.count(6) && !dress) outfit.push_back("Default_Item04");
        if (!byType.count(4) && !dress) outfit.push_back("Default_Item02");
        if (!byType.count(13)) outfit.push_back("Default_Item03");
        if (!byType.count(0)) outfit.push_back("Default_Item01");
        // Sets the order in which types join the outfit, after the defaults; it deliberately does
        // not follow the type numbers.
        static const int order[] = {8, 3, 15, 6, 4, 5, 16, 9, 2, 13, 12, 7, 1, 14, 0, 20, 11, 18, 19, 10, 17};
        for (int t : order) {
            if (dress && (t == 4 || t == 6)) continue;
            // The count test comes first because operator[] would insert an empty name for a type
            // the city lacks.
            if (byType.count(t)) outfit.push_back(byType[t]);
        }
        outfits.push_back(outfit);
    }
    writeDressPreview(pack, outfits, outDir + "/dressed.png");
    return 0;
}

// Plans the whole pack first, then writes it in one runPlan call and checks the result on disk.
// Returns 1 when the world is refused, the output directory cannot be made or a job fails. Missing
// required resources are only reported in the summary.
int generate(const std::string& data, const std::string& out, int threads) {
    auto t0 = std::chrono::steady_clock::now();
    World world;
    std::string err;
    if (!fileExists(data + "/World.txt")) {
        // Without a world there are no city or item pictures, but the rest of the pack still builds.
        std::fprintf(stderr,
                     "assetgen: warning: %s/World.txt is missing; writing the pictures it does not name\n",
                     data.c_str());
    } else if (!loadWorld(data + "/World.txt", world, err)) {
        std::fprintf(stderr, "assetgen: World.txt refused: %s\n", err.c_str());
        return 1;
    }
    // Pictures named by localised texts (the credits roll may show pictures).
    std::vector<std::string> textPictures;
    for (const char* lang : kLanguages) {
        std::string p = data + "/values-" + lang + ".xml";
        if (!fileExists(p)) continue;
        std::vector<std::pair<std::string, std::string>> strings;
        // A language file that cannot be read costs only its own picture names; the run goes on
        // with the next language.
        if (!loadStrings(p, strings, err)) {
            std::fprintf(stderr, "assetgen: warning: %s\n", err.c_str());
            continue;
        }
        for (const auto& kv : strings) {
            const std::string& t = kv.second;
            // Takes a text as a picture name only if it contains ".png" and has no space or slash:
            // "photo.png" passes, "see photo.png" does not.
            if (t.find(".png") != std::string::npos && t.find(' ') == std::string::npos &&
                t.find('/') == std::string::npos)
                textPictures.push_back(t);
        }
    }
    if (!makeDirs(out)) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", out.c_str());
        return 1;
    }
    std::vector<std::string> required = readNameList(data + "/required_resources.txt");
    std::set<std::string> ownShopTextures;
    for (const std::string& n : required)
        if (n.size() > 25 && n.compare(n.size() - 25, 25, "_Spritesheet_shop.pvr.ccz") == 0)
            ownShopTextures.insert(n);
    Plan plan;
    // The data files travel with the pack.
    std::vector<std::string> dataFiles = {"World.txt"};
    for (const char* lang : kLanguages) dataFiles.push_back(std::string("values-") + lang + ".xml");
    for (const std::string& f : dataFiles) {
        std::string src = data + "/" + f;
        if (!fileExists(src)) continue;
        // The job captures src by value because the string dies at the end of this loop pass,
        // while the job may run later, in runPlan.
        plan.raw(f, [src](const std::string& path, std::string& e) {
            std::vector<uint8_t> bytes;
            if (!readFile(src, bytes) || !writeFile(path, bytes)) {
                e = "cannot copy " + src;
                return false;
            }
            return true;
        });
    }
    planAvatar(plan);
    planItems(world, ownShopTextures, plan);
    planCities(world, plan);
    planUi(world, plan);
    planSounds(world, plan);
    planTextPictures(textPictures, plan);
    int unknown = 0;
    // Must follow all the planners above, since it asks the plan what they already cover. A
    // leftover .png gets a fallback picture, and any other leftover is only warned about. Names
    // ending in a colon are frame entries, which checkRequired looks up after writing.
    for (const std::string& name : required) {
        if (name.back() == ':' || plan.has(name) || plan.hasFrame(name)) continue;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            planFallbackPicture(name, plan);
        } else {
            std::fprintf(stderr, "assetgen: warning: no generator for the fixed resource '%s'\n",
                         name.c_str());
            ++unknown;
        }
    }
    if (!runPlan(plan, out, threads, err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    // Looks at the written files rather than the plan, so it has to come after runPlan.
    int missing = checkRequired(data + "/required_resources.txt", out);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "assetgen: wrote %zu files (%zu jobs) into %s in %.1f s with %d threads; %d required resources "
        "missing%s%s\n",
        plan.names().size(), plan.jobs().size(), out.c_str(), secs, threads, missing,
        unknown ? " (some fixed names unknown)" : "",
        plan.refused().empty() ? "" : "; some names refused as unsafe");
    return 0;
}

}  // namespace

namespace {
// Declared ahead so that main can call it; the unnamed namespace reopened below is the same one
// within this source file.
int run(const std::vector<std::string>& a);
}  // namespace

int main(int argc, char** argv) {
    // The arguments are copied without the program name, so a[0] in run is the first real
    // argument.
    int rc = run(std::vector<std::string>(argv + 1, argv + argc));
    // Hand back the font caches so that leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    // Cairo lets go first, because its font caches can still hold Fontconfig objects that FcFini
    // expects to be released.
    FcFini();
    return rc;
}

namespace {

// Each mode needs its exact number of arguments. A mode word with the wrong count falls through to
// the option loop, which does not know it and prints the usage.
int run(const std::vector<std::string>& a) {
    if (a.empty()) return usage();
    if (a[0] == "--contact-sheet" && a.size() == 3) return writeItemContactSheet(a[1], a[2]) ? 0 : 1;
    if (a[0] == "--ui-contact-sheet" && a.size() == 3) return writeUiContactSheet(a[1], a[2]) ? 0 : 1;
    if (a[0] == "--verify" && a.size() == 2) return verifyPack(a[1]) ? 0 : 1;
    if (a[0] == "--sheet-report" && a.size() == 2) return sheetReport(a[1]) ? 0 : 1;
    if (a[0] == "--previews" && a.size() == 4) return writePreviews(a[1], a[2], a[3]);
    std::string data, out;
    int threads = int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the number of cores is unknown.
    if (threads <= 0) threads = 2;
    for (size_t i = 0; i < a.size(); ++i) {
        // The value is consumed with ++i, so it is not read as an option itself. An option in last
        // place has no value and ends in the usage text; a repeated one keeps its last value.
        if (a[i] == "--data" && i + 1 < a.size())
            data = a[++i];
        else if (a[i] == "--out" && i + 1 < a.size())
            out = a[++i];
        else if (a[i] == "--threads" && i + 1 < a.size())
            threads = std::max(1, std::atoi(a[++i].c_str()));
        else
            return usage();
    }
    if (data.empty() || out.empty()) return usage();
    return generate(data, out, threads);
}

}  // namespace
