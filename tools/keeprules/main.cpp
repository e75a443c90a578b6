// trendora-keep-rules FILE: writes the host classes' keep rules for a shrinking Android build
// (see platform/HostKeepRules.h), for the class paths of the build settings.
#include <fstream>
#include <iostream>

#include "platform/BuildSettings.h"
#include "platform/HostKeepRules.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: trendora-keep-rules FILE\n";
        return 2;
    }
    const BuildSettings& s = buildSettings();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << hostKeepRules(s.baseActivityClassPath, s.gameActivityClassPath);
    out.close();
    if (!out) {
        std::cerr << "trendora-keep-rules: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
