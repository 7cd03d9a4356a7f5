// The 12 MB page of 50,000 drop rows from one loopback server: through the
// page downloader on a worker thread of the headless layer (every read of at
// most 1025 bytes a Progress event on the user-interface thread), against
// libcurl alone fetching the same page into a string. Each iteration fetches
// the page both ways, one right after the other, so that both meet the same
// machine; the figures are medians. Goal: at most 1.5 times libcurl. The
// downloader alone is there for profiles.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "download/hiHTTP_Get.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t pageRows = 50000;
constexpr double ratioGoal = 1.5;

const std::string& page() {
  static const std::string rendered = demo::renderNpcPage(demo::largeNpcPage("253653", pageRows));
  return rendered;
}

// One page server for the whole run.
class PageServer {
 public:
  PageServer() {
    server_.set_tcp_nodelay(true);
    server_.Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(page(), "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PageServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
};

PageServer& pageServer() {
  static PageServer server;
  return server;
}

size_t appendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Seconds libcurl alone takes for the page; negative when it fails.
double fetchWithLibcurl(const std::string& url) {
  auto start = Clock::now();
  std::string body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  CURLcode result = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  if (result != CURLE_OK || body.size() != page().size()) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts what the downloader's outputs bring.
struct Counter {
  void Progress(TData&, uint16_t) { ++reads; }
  void Downloaded(TData& data, uint16_t) { size = data.StreamValue ? data.StreamValue->size() : -1; }
  void Finished(TData&, uint16_t) { finished = true; }
  int64_t reads = 0;
  int64_t size = 0;
  bool finished = false;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_Downloader(benchmark::State& state, bool againstLibcurl) {
  const std::string url = pageServer().url();
  platform::HeadlessPlatform ui(platform::HeadlessPlatform::Clock::Manual);
  platform::CurlInternet internet;
  THIHTTP_Get downloader(ui, internet);
  downloader.Url = url;
  Counter counter;
  downloader.out.Progress = linkTo<&Counter::Progress>(counter);
  downloader.out.Downloaded = linkTo<&Counter::Downloaded>(counter);
  downloader.out.Finished = linkTo<&Counter::Finished>(counter);
  goLive();
  std::vector<double> downloaderSeconds, curlSeconds, ratios;
  int64_t reads = 0;
  for (auto _ : state) {
    double curl = againstLibcurl ? fetchWithLibcurl(url) : 0;
    counter = Counter();
    auto start = Clock::now();
    TData none;
    downloader.Download(none, 0);
    bool finished = ui.waitUntil([&] { return counter.finished; }, std::chrono::seconds(30));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (curl < 0 || !finished || counter.size != static_cast<int64_t>(page().size())) {
      state.SkipWithError("a download failed");
      break;
    }
    state.SetIterationTime(seconds);
    downloaderSeconds.push_back(seconds);
    reads += counter.reads;
    if (!againstLibcurl) continue;
    curlSeconds.push_back(curl);
    ratios.push_back(seconds / curl);
  }
  goInert();
  if (downloaderSeconds.empty()) return;
  state.counters["page_MB"] = static_cast<double>(page().size()) / 1e6;
  state.counters["reads"] = static_cast<double>(reads) / static_cast<double>(downloaderSeconds.size());
  state.counters["downloader_ms"] = 1000 * median(downloaderSeconds);
  if (!againstLibcurl) return;
  state.counters["libcurl_ms"] = 1000 * median(curlSeconds);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_goal"] = ratioGoal;
  if (median(ratios) > ratioGoal) state.SetLabel("above the goal");
}

BENCHMARK_CAPTURE(BM_Downloader, againstLibcurl, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_Downloader, alone, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
