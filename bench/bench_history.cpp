// What reading the run history costs: the results and records screens read it after every
// match, and adding a run reads it first. A full history of KEEP runs, and one of a single run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/history.h"

namespace vontrel {
namespace {

void BM_LoadHistory(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "vontrel-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = dir + "/" + history::FILE_NAME;
    history::Run run;
    run.date = "2026-12-16T10:42:07Z";
    run.weapons = {WeaponId::sword, WeaponId::wand};
    run.wave_times = {31.2, 44.0, 50.5};
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        run.score = 1000 + i;
        if (history::add_to(file, run)) {
            state.SkipWithError("the history could not be written");
            break;
        }
    }
    std::size_t runs = 0;
    for (auto _ : state) runs = history::load_from(file).runs.size();
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadHistory)->Arg(1)->Arg(history::KEEP)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vontrel
