// The page processing chain alone: from Downloader's Downloaded, carrying a
// generated page of many drop rows, to the last list line and the title, on
// the headless backend and on the Qt one (offscreen).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "demo/DemoPages.h"
#include "platform/Stream.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/QtPlatform.h"
#include "scheme/hiMainForm_1FEA490.h"

namespace {

// The chain never downloads: the page is handed to it directly.
class NoInternet final : public platform::Internet {
 public:
  std::shared_ptr<platform::InternetSession> open(const std::string&) override { return nullptr; }
};

// Renders the page for a row count once and keeps it for later runs, an empty string marking one
// not rendered yet. Map nodes stay put when others are added, so the returned reference remains
// valid.
const std::string& pageOf(int64_t rows) {
  static std::map<int64_t, std::string> pages;
  std::string& page = pages[rows];
  if (page.empty()) page = demo::renderNpcPage(demo::largeNpcPage("253653", static_cast<size_t>(rows)));
  return page;
}

void runChain(benchmark::State& state, platform::Platform& platform) {
  const int64_t rows = state.range(0);
  const std::string& page = pageOf(rows);
  NoInternet internet;
  for (auto _ : state) {
    state.PauseTiming();
    auto scheme = std::make_unique<TClassMainForm_1FEA490>(platform, internet);
    goLive();
    TData id = dtString("253653");
    scheme->MobIdEdit->SetText(id, 0);
    // Declared inside the loop and before the record that points to it, so the stream outlives the
    // whole chain run.
    platform::TMemoryStream stream;
    stream.write(page.data(), page.size());
    stream.seek(0);
    TData downloaded = dtStream(&stream);
    state.ResumeTiming();

    callEvent(scheme->Downloader->out.Downloaded, downloaded);

    state.PauseTiming();
    // The list must hold one line more than the page has drop rows: 5001 for 5000. The title is
    // compared with its trailing space.
    bool complete =
        scheme->ResultList->listBox()->count() == rows + 1 && scheme->TitleLabel->label()->text() == "Hoard Keeper ";
    goInert();
    scheme.reset();
    // The timer must run again before the loop turns or breaks, since the next pass starts by
    // pausing it.
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the chain did not produce every row and the title");
      break;
    }
  }
  // The rate multiplies rows by the iterations and divides by the time: 5000 rows over 100
  // iterations in 2 s give 250,000 rows/s.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["page MB"] = static_cast<double>(page.size()) / 1e6;
}

void BM_ChainHeadless(benchmark::State& state) {
  platform::HeadlessPlatform headless(platform::HeadlessPlatform::Clock::Manual);
  runChain(state, headless);
}

// Built on first use and shared by both page sizes. The argument array is static because Qt needs
// it for as long as the application object lives, and the variable is set first because Qt reads
// it at construction; the 0 keeps a value the caller has set.
platform::QtPlatform& qtPlatform() {
  static char name[] = "chain_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static platform::QtPlatform qt(1, argv);
  return qt;
}

void BM_ChainQt(benchmark::State& state) { runChain(state, qtPlatform()); }

BENCHMARK(BM_ChainHeadless)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChainQt)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
