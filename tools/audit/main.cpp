// trendora-audit: the resource audit as a command.
//
//   trendora-audit [--data DIR] [--assets DIR] [--sources DIR]... [--write-required FILE]
//
// Reads DIR/World.txt and DIR/values-{en,fr,de}.xml (default: the source tree's assets/), checks
// the world's rules and the localisation files, checks that DIR/required_resources.txt is what
// the data derives, and audits the pack (default: build/assets/). --write-required writes the
// derived list instead of comparing it. Each --sources DIR is scanned for localisation keys looked
// up with a literal and for resource names spelt out whole, which must be known. Exits 0 when
// everything holds, 1 on any fault, 2 on bad arguments.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ResourceAudit.h"
#include "engine/Log.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: trendora-audit [--data DIR] [--assets DIR] [--sources DIR]... [--write-required FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = TRENDORA_SOURCE_DIR "/assets";
    std::string packDir = TRENDORA_BUILD_DIR "/assets";
    std::vector<std::string> sourceDirs;
    std::string writeRequired;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string dir;
        if (arg == "--data") {
            if (!value(dataDir)) return usage();
        } else if (arg == "--assets") {
            if (!value(packDir)) return usage();
        } else if (arg == "--sources") {
            if (!value(dir)) return usage();
            sourceDirs.push_back(dir);
        } else if (arg == "--write-required") {
            if (!value(writeRequired)) return usage();
        } else {
            return usage();
        }
    }
    engine::setLogToStderr(false);

    std::vector<std::string> faults;
    audit::World world;
    std::string error;
    if (!audit::readWorld(dataDir + "/World.txt", world, error)) {
        std::fprintf(stderr, "trendora-audit: %s\n", error.c_str());
        return 1;
    }
    for (auto& f : audit::checkWorld(world)) faults.push_back("World.txt: " + f);

    // English comes first: every translation is compared with it.
    std::map<std::string, audit::StringTable> tables;
    for (const auto& lang : audit::shippedLanguages()) {
        const std::string file = "values-" + lang + ".xml";
        const std::string path = dataDir + "/" + file;
        std::string xml;
        if (!audit::readFile(path, xml)) {
            faults.push_back("cannot read " + path);
            continue;
        }
        if (!audit::parseStringTable(xml, tables[lang], error)) faults.push_back(path + ": " + error);
        for (auto& f : audit::checkAndroidEscaping(xml, file)) faults.push_back(f);
        if (lang != "en")
            for (auto& f : audit::compareTranslations(tables["en"], tables[lang], file)) faults.push_back(f);
    }
    const audit::StringTable& en = tables["en"];
    const auto english = audit::toMap(en);
    for (const auto& key : audit::keysBuiltByCode(world))
        if (!english.count(key)) faults.push_back("values-en.xml lacks the key \"" + key + "\"");
    for (const auto& dir : sourceDirs)
        for (const auto& use : audit::keysLookedUpInSources(dir))
            if (!english.count(use.key))
                faults.push_back(use.file + ":" + std::to_string(use.line) +
                                 ": values-en.xml lacks the key \"" + use.key + "\"");

    const audit::RequiredList required = audit::deriveRequired(world, audit::creditPictures(en));
    std::set<std::string> requiredNames;
    for (const auto& r : required.entries) requiredNames.insert(r.frame.empty() ? r.file : r.frame);
    for (const auto& dir : sourceDirs)
        for (const auto& use : audit::resourceLiteralsInSources(dir))
            if (!requiredNames.count(use.key) && use.key != "objectives_icon_.png")
                faults.push_back(use.file + ":" + std::to_string(use.line) + ": \"" + use.key +
                                 "\" is not on the required list");
    const std::string listText = audit::formatRequired(required);
    if (!writeRequired.empty()) {
        std::ofstream out(writeRequired, std::ios::binary | std::ios::trunc);
        out << listText;
        if (!out) {
            std::fprintf(stderr, "trendora-audit: cannot write %s\n", writeRequired.c_str());
            return 1;
        }
        std::printf("wrote %zu requirements to %s\n", required.entries.size(), writeRequired.c_str());
    } else {
        std::string onDisk;
        if (!audit::readFile(dataDir + "/required_resources.txt", onDisk) || onDisk != listText)
            faults.push_back(dataDir +
                             "/required_resources.txt is out of date: run trendora-audit --write-required " +
                             dataDir + "/required_resources.txt");
    }

    const audit::PackReport report = audit::auditPack(packDir, required);
    for (const auto& p : report.problems) faults.push_back("pack: " + p);

    for (const auto& f : faults) std::printf("%s\n", f.c_str());
    std::printf("trendora-audit: %zu files and %zu frames checked in %s, %zu faults\n", report.filesChecked,
                report.framesChecked, packDir.c_str(), faults.size());
    return faults.empty() ? 0 : 1;
}
