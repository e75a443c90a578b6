// The resource audit: deriving the required names from the shipped data, and checking the
// generated pack against them (the assets test and trendora-audit do both on every run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/ResourceAudit.h"

namespace {

const std::string kAssets = TRENDORA_SOURCE_DIR "/assets/";

audit::RequiredList derive() {
    audit::World world;
    audit::StringTable en;
    std::string error;
    audit::readWorld(kAssets + "World.txt", world, error);
    audit::readStringTable(kAssets + "values-en.xml", en, error);
    return audit::deriveRequired(world, audit::creditPictures(en));
}

void BM_ReadDataAndDeriveRequired(benchmark::State& state) {
    size_t entries = 0;
    for (auto _ : state) {
        auto list = derive();
        entries = list.entries.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["requirements"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadDataAndDeriveRequired)->Unit(benchmark::kMillisecond);

void BM_AuditPack(benchmark::State& state) {
    const std::string pack = TRENDORA_BUILD_DIR "/assets";
    if (!std::filesystem::is_directory(pack)) {
        state.SkipWithError("no generated pack");
        return;
    }
    const auto list = derive();
    size_t problems = 0;
    for (auto _ : state) {
        auto report = audit::auditPack(pack, list);
        problems = report.problems.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_AuditPack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
