// Util.md5file over 2,000 files against the md5sum program over the same files, in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/util.h"

namespace {
namespace fs = std::filesystem;

// 2,000 files of 4,096 random bytes each, about 8 MB; the fixed seed gives the same contents in
// every run.
struct Files {
    fs::path dir = fs::temp_directory_path() / "quendra-md5-bench";
    std::vector<std::string> paths;
    Files() {
        // Files left by an interrupted run would be matched by md5sum's *.bin but be absent from
        // paths, so the two sides would hash different sets.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::mt19937 rng(7);
        std::string bytes(4096, '\0');
        for (int i = 0; i < 2000; ++i) {
            for (auto& c : bytes) c = static_cast<char>(rng());
            auto p = dir / ("f" + std::to_string(i) + ".bin");
            std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            paths.push_back(p.string());
        }
    }
    ~Files() { fs::remove_all(dir); }
};

// Built on the first call, ahead of the timed loop, then shared by both benchmarks; the folder is
// removed when the program exits.
Files& TheFiles() {
    static Files files;
    return files;
}

void BM_Md5File2000(benchmark::State& state) {
    auto& f = TheFiles();
    for (auto _ : state)
        for (const auto& p : f.paths) benchmark::DoNotOptimize(quendra::Util::md5file(p));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.paths.size()));
}
BENCHMARK(BM_Md5File2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sumCommand2000(benchmark::State& state) {
    auto& f = TheFiles();
    // Changing directory first keeps the expanded arguments short, and && turns a failed cd into a
    // failed command. The time includes starting the shell and md5sum.
    std::string cmd = "cd " + f.dir.string() + " && md5sum *.bin > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("md5sum failed");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.paths.size()));
}
// md5sum runs in a child process: only the wall clock sees its work.
BENCHMARK(BM_Md5sumCommand2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
