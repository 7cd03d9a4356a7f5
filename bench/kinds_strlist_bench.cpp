// Loading a base file into the line list: the work must grow linearly with
// the file, up to 100 MB, whether it holds many short lines or one long one.
// The sizes all lie well beyond the caches, so that the fit compares like
// with like.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "elements/Share.h"
#include "elements/hiStrList.h"

namespace {

std::string baseFile(size_t bytes, bool oneLine) {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kinds_strlist_bench_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(bytes) + (oneLine ? "_long" : "_short"));
  if (!std::filesystem::exists(path)) {
    const std::string line = oneLine ? std::string(1 << 20, '7') : std::string("/253653\r\n");
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < bytes; written += line.size()) out << line;
  }
  return path.string();
}

void load(benchmark::State& state, bool oneLine) {
  size_t bytes = static_cast<size_t>(state.range(0)) << 20;
  std::string path = baseFile(bytes, oneLine);
  for (auto _ : state) {
    THIStrList list;
    TData name = dtString(path);
    list.Load(name, 0);
    benchmark::DoNotOptimize(list.lines().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.SetComplexityN(state.range(0));
  std::filesystem::remove(path);
}

void BM_LoadShortLines(benchmark::State& state) { load(state, false); }
void BM_LoadOneLongLine(benchmark::State& state) { load(state, true); }

BENCHMARK(BM_LoadShortLines)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadOneLongLine)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
