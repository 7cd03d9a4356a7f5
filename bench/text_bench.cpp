// Text tools over large texts. The cutting and replacing runs must grow
// linearly: the 10 MiB run should take at most 12 times the 1 MiB run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "elements/Share.h"
#include "text/ReplaceAll.h"
#include "text/hiBlockFind.h"

namespace {

constexpr int64_t mebibyte = 1 << 20;

// HTML-like filler: many '<', none of them starting a marker.
void appendFiller(std::string& text, size_t count) {
  static constexpr std::string_view markup = "<a href=\"/?item=512\">Drop</a> <b>1</b> <i>0.5</i>\r\n";
  for (size_t i = 0; i < count; ++i) text += markup[i % markup.size()];
}

// size bytes of filler with one block open ... close every size / blocks bytes.
std::string textWithBlocks(int64_t size, int64_t blocks, const std::string& open, const std::string& close) {
  const size_t unit = static_cast<size_t>(size / blocks);
  const size_t markers = open.size() + close.size();
  const size_t inner = unit / 2 - markers;
  std::string text;
  text.reserve(static_cast<size_t>(size));
  for (int64_t i = 0; i < blocks; ++i) {
    text += open;
    appendFiller(text, inner);
    text += close;
    appendFiller(text, unit - inner - markers);
  }
  appendFiller(text, static_cast<size_t>(size) - text.size());
  return text;
}

// Counts the blocks it is given, so that Found is linked as in the page chain.
struct TBlockCounter {
  int64_t blocks = 0;
  void Take(TData&, uint16_t) { ++blocks; }
};

// One block per 100 bytes.
int64_t blocksFor(int64_t size) { return size / 100; }

void BM_ReplaceAll(benchmark::State& state) {
  const int64_t size = state.range(0) * mebibyte;
  const std::string text = textWithBlocks(size, blocksFor(size), "<br>", "</td>");
  for (auto _ : state) {
    state.PauseTiming();  // the copy is the caller's, not the routine's
    TText working = text;
    state.ResumeTiming();
    ReplaceAll(working, "<br>", "\r\n");
    benchmark::DoNotOptimize(working.data());
    state.PauseTiming();
    working.clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReplaceAll)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void runSearch(benchmark::State& state, THIBlockFind& finder, const std::string& text, int64_t expectedBlocks) {
  goLive();
  TBlockCounter counter;
  finder.out.Found = linkTo<&TBlockCounter::Take>(counter);
  const TLink search = linkTo<&THIBlockFind::Search>(finder);
  for (auto _ : state) {
    state.PauseTiming();  // making the incoming record and freeing the result are the caller's work
    TData data = dtString(text);
    state.ResumeTiming();
    callEvent(search, data);
    benchmark::DoNotOptimize(data.StrValue.data());
    state.PauseTiming();
    data = TData{};
    state.ResumeTiming();
  }
  goInert();
  if (counter.blocks != expectedBlocks * static_cast<int64_t>(state.iterations())) state.SkipWithError("lost blocks");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_BlockFindCut(benchmark::State& state) {
  const int64_t size = state.range(0) * mebibyte;
  const std::string text = textWithBlocks(size, blocksFor(size), "<tr>", "</tr>");
  THIBlockFind finder;
  finder.StartMarker = "<tr>";
  finder.EndMarker = "</tr>";
  finder.IncludeMarkers = true;
  finder.CutFound = true;
  runSearch(state, finder, text, blocksFor(size));
}
BENCHMARK(BM_BlockFindCut)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_BlockFindBlocks(benchmark::State& state) {
  const int64_t blocks = 100000;
  const std::string text = textWithBlocks(10 * mebibyte, blocks, "<td class=\"t\">", "</td>");
  THIBlockFind finder;
  finder.StartMarker = "<td class=\"t\">";
  finder.EndMarker = "</td>";
  runSearch(state, finder, text, blocks);
}
BENCHMARK(BM_BlockFindBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
