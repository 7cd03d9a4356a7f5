// A 1 MiB page from a loopback server: through the page downloader on a
// worker thread (every read of at most 1025 bytes handed to the
// user-interface thread as a Progress event), against libcurl alone fetching
// the same page into a string. The downloader's budget is twice libcurl's
// time plus 20 microseconds per read.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <thread>

#include "download/hiHTTP_Get.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

const std::string page(1 << 20, 'p');

// One page server for the whole run.
class PageServer {
 public:
  PageServer() {
    server_.set_tcp_nodelay(true);
    server_.Get("/page",
                [](const httplib::Request&, httplib::Response& response) { response.set_content(page, "text/html"); });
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

void BM_LibcurlAlone(benchmark::State& state) {
  const std::string url = pageServer().url();
  for (auto _ : state) {
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK || body.size() != page.size()) state.SkipWithError("libcurl fetch failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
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

void BM_DownloaderThreaded(benchmark::State& state) {
  platform::HeadlessPlatform ui(platform::HeadlessPlatform::Clock::Manual);
  platform::CurlInternet internet;
  THIHTTP_Get downloader(ui, internet);
  downloader.Url = pageServer().url();
  Counter counter;
  downloader.out.Progress = linkTo<&Counter::Progress>(counter);
  downloader.out.Downloaded = linkTo<&Counter::Downloaded>(counter);
  downloader.out.Finished = linkTo<&Counter::Finished>(counter);
  goLive();
  int64_t reads = 0;
  for (auto _ : state) {
    counter = Counter();
    TData none;
    downloader.Download(none, 0);
    bool finished = ui.waitUntil([&] { return counter.finished; }, std::chrono::seconds(30));
    if (!finished || counter.size != static_cast<int64_t>(page.size())) state.SkipWithError("download failed");
    reads += counter.reads;
  }
  goInert();
  state.counters["reads"] = benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

BENCHMARK(BM_LibcurlAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloaderThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
