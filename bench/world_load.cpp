// Reading the world file at start-up, as the shipped World.txt (arg 1) and as a world ten times
// its size (arg 10: every city repeated ten times under new names, its items renamed too), from
// memory (`WorldReader::readWorldText`) and from the file (`DataManager::loadWorld`, the
// start-up path: file read, property list parsed, records built). The 10x figure over the 1x
// one says whether reading scales with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "data/DataManager.h"
#include "data/WorldReader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The shipped world with its city list repeated `times` times; copy k's city names and item
// names carry a " kK" / "_kK" suffix so that nothing collides.
std::string scaledWorld(int times) {
    const std::string world = readFile(std::string(TRENDORA_SOURCE_DIR) + "/assets/World.txt");
    const std::string open = "<key>cities</key>\n\t<array>\n";
    const size_t begin = world.find(open);
    const size_t end = world.rfind("\t</array>\n</dict>");
    if (begin == std::string::npos || end == std::string::npos || times <= 1) return world;
    const size_t body = begin + open.size();
    const std::string cities = world.substr(body, end - body);
    std::string all = cities;
    for (int k = 1; k < times; ++k) {
        std::string copy = cities;
        replaceAll(copy, "_Item", "_k" + std::to_string(k) + "_Item");
        replaceAll(copy, "</string>\n\t\t\t<key>streetBkrdGraphic",
                   " k" + std::to_string(k) + "</string>\n\t\t\t<key>streetBkrdGraphic");
        all += copy;
    }
    return world.substr(0, body) + all + world.substr(end);
}

struct Scratch : benchgame::ScratchDir {
    explicit Scratch(int times) : ScratchDir("world"), text(scaledWorld(times)), file(dir + "/World.txt") {
        std::ofstream(file, std::ios::binary) << text;
        engine::FileUtils::getInstance().setSearchPaths({dir});
    }
    std::string text, file;
};

void count(benchmark::State& state, const std::vector<engine::RefPtr<City>>& cities, size_t bytes) {
    size_t shops = 0, items = 0;
    for (const auto& c : cities) {
        shops += c->cityShops.size();
        for (const auto& s : c->cityShops) items += s->shopItems.size();
    }
    state.counters["cities"] = static_cast<double>(cities.size());
    state.counters["shops"] = static_cast<double>(shops);
    state.counters["items"] = static_cast<double>(items);
    state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
    state.SetLabel(std::to_string(state.range(0)) + "x World.txt");
}

void BM_ReadWorldText(benchmark::State& state) {
    Scratch scratch(static_cast<int>(state.range(0)));
    size_t cities = 0;
    for (auto _ : state) {
        WorldReader reader;
        if (!reader.readWorldText(scratch.text, "World.txt")) {
            state.SkipWithError(reader.error().c_str());
            return;
        }
        cities = reader.takeCities().size();
        benchmark::DoNotOptimize(cities);
    }
    WorldReader reader;
    reader.readWorldText(scratch.text, "World.txt");
    count(state, reader.cities(), scratch.text.size());
}

void BM_LoadWorld(benchmark::State& state) {
    Scratch scratch(static_cast<int>(state.range(0)));
    DataManager dm(scratch.dir + "/test43_db.db");
    for (auto _ : state) {
        if (!dm.loadWorld(scratch.file)) {
            state.SkipWithError("world did not load");
            return;
        }
    }
    count(state, dm.getCitiesForWorld(), scratch.text.size());
}

}  // namespace

BENCHMARK(BM_ReadWorldText)->Arg(1)->Arg(10)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorld)->Arg(1)->Arg(10)->Repetitions(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
