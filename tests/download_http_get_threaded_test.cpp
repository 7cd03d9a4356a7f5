// The page downloader on worker threads with the headless window layer
// serving synchronise: outputs and data-input reads on the user-interface
// thread, the latest download winning, and teardown while a download runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "download/DownloadJob.h"
#include "download/hiHTTP_Get.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/DownloadProbe.h"
#include "tests/support/FakeInternet.h"
#include "tests/support/LoopbackServer.h"

namespace {

using downloadprobe::OutputRecorder;
using downloadprobe::ValueSource;
using fakenet::FakeInternet;
using loopback::LoopbackServer;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// A page of which "head" arrives at once and the rest only once the server
// is released.
void serveStalled(LoopbackServer& server, const std::string& path) {
  server.get(path, [&server](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [&server](size_t, httplib::DataSink& sink) {
      sink.write("head", 4);
      if (server.hold(20s)) sink.write(" and the rest", 13);
      sink.done();
      return true;
    });
  });
}

class HttpGetThreadedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    goLive();
  }
  void TearDown() override { goInert(); }

  std::unique_ptr<THIHTTP_Get> makeDownloader(platform::Internet& internet) {
    auto downloader = std::make_unique<THIHTTP_Get>(ui, internet);
    downloader->dataIn.Url = linkTo<&ValueSource::Value>(addressField);
    recorder.attach(*downloader);
    return downloader;
  }
  void download(THIHTTP_Get& downloader, const std::string& address) {
    addressField.value = dtString(address);
    TData incoming = dtString(address);
    downloader.Download(incoming, 0);
  }
  bool finished() const { return !recorder.events.empty() && recorder.events.back() == "Finished NULL"; }
  bool busy(THIHTTP_Get& downloader) {
    TData value;
    downloader.Busy(value, 0);
    return value.IntValue == 1;
  }

  platform::HeadlessPlatform ui{platform::HeadlessPlatform::Clock::Manual};
  ValueSource addressField{dtNull()};
  OutputRecorder recorder;
};

TEST_F(HttpGetThreadedTest, RunsTheTransferOnAWorkerAndEverythingElseOnTheUiThread) {
  LoopbackServer server;
  std::string page(5000, 'p');
  server.get("/npc",
             [&](const httplib::Request&, httplib::Response& response) { response.set_content(page, "text/html"); });
  ASSERT_TRUE(server.start());
  platform::CurlInternet internet;
  auto downloader = makeDownloader(internet);

  download(*downloader, server.url("/npc"));
  EXPECT_TRUE(recorder.events.empty());  // Download returned at once
  EXPECT_TRUE(busy(*downloader));
  ASSERT_TRUE(ui.waitUntil([&] { return finished(); }, 20s));
  EXPECT_FALSE(busy(*downloader));
  EXPECT_EQ(recorder.body, page);
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "Downloaded 5000 at 0");
  for (std::thread::id thread : recorder.threads) EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(addressField.pulls, 1);
  EXPECT_EQ(addressField.thread, std::this_thread::get_id());
}

TEST_F(HttpGetThreadedTest, TheLatestDownloadWins) {
  LoopbackServer server;
  serveStalled(server, "/slow");
  server.get("/fast", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("fast page", "text/html");
  });
  ASSERT_TRUE(server.start());
  platform::CurlInternet internet;
  auto downloader = makeDownloader(internet);

  download(*downloader, server.url("/slow"));
  ASSERT_TRUE(ui.waitUntil([&] { return !recorder.events.empty() && server.holding(); }, 20s));
  EXPECT_EQ(recorder.events, Lines{"Progress 4"});
  download(*downloader, server.url("/fast"));
  EXPECT_TRUE(busy(*downloader));
  ASSERT_TRUE(ui.waitUntil([&] { return finished(); }, 20s));
  server.release();
  // Give a stray output of the older download every chance to show up.
  EXPECT_FALSE(ui.waitUntil([&] { return recorder.events.size() > 5; }, 200ms));
  EXPECT_EQ(recorder.events, (Lines{"Progress 4", "Progress 9", "Progress 9", "Downloaded 9 at 0", "Finished NULL"}));
  EXPECT_EQ(recorder.body, "fast page");
  EXPECT_FALSE(busy(*downloader));
}

TEST_F(HttpGetThreadedTest, DestroyingTheElementMidDownloadWaitsForNoNetwork) {
  LoopbackServer server;
  serveStalled(server, "/slow");
  ASSERT_TRUE(server.start());
  platform::CurlInternet internet;
  auto downloader = makeDownloader(internet);

  download(*downloader, server.url("/slow"));
  ASSERT_TRUE(ui.waitUntil([&] { return !recorder.events.empty() && server.holding(); }, 20s));
  downloader.reset();
  EXPECT_TRUE(server.holding());  // the transfer was cut short, not waited for
  EXPECT_FALSE(ui.waitUntil([&] { return recorder.events.size() > 1; }, 100ms));
  EXPECT_EQ(recorder.events, Lines{"Progress 4"});
}

// The loop ends while the worker is between two reads: the Progress it posts
// next is refused, and it reads no more.
TEST_F(HttpGetThreadedTest, ALoopEndedBetweenReadsStopsTheReads) {
  FakeInternet internet;
  internet.answers = {{200, {"first", "second", "the third"}}};
  std::promise<void> loopEnded;
  std::shared_future<void> ended = loopEnded.get_future().share();
  internet.beforeRead = [ended](int read) {
    if (read == 2) ended.wait();
  };
  auto downloader = makeDownloader(internet);
  download(*downloader, "http://db.example/npc");
  ASSERT_TRUE(ui.waitUntil([&] { return !recorder.events.empty(); }, 20s));
  ui.shutdown();
  loopEnded.set_value();
  ASSERT_TRUE(internet.waitForEntry("closeSession", 20000));
  Lines journal = internet.journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "read 1025 -> 6"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "read 1025 -> 9"), 0);
  EXPECT_EQ(recorder.events, Lines{"Progress 5"});
  downloader.reset();
}

// A side that answers every read with the one address and tells when the
// download has finished.
class FinishingSide final : public DownloadSide {
 public:
  std::string readProxy() override { return {}; }
  DownloadAddress readAddress() override { return {"http://db.example/npc", 0, 0}; }
  ProxyCredentials readProxyCredentials() override { return {}; }
  std::string readFileName() override { return {}; }
  void fireProgress(int32_t) override {}
  void fireDownloaded(platform::TStream*) override {}
  void fireFinished(const DownloadResult&) override { finished = true; }

  bool finished = false;
};

// Once its last output has run, a job waits on the user-interface thread no
// more, even before its worker has woken to end: a download started right
// after joins that worker, so that its thread and memory are free before the
// new worker asks for its own, instead of being kept aside a little longer.
TEST_F(HttpGetThreadedTest, AJobWhoseLastOutputHasRunWaitsOnNobody) {
  FakeInternet internet;
  internet.answers = {{200, {"page"}}};
  FinishingSide side;
  auto job = std::make_shared<DownloadJob>(side, internet, &ui, 1 << 20);
  std::thread worker([job] { job->run(); });
  ASSERT_TRUE(ui.waitUntil([&] { return side.finished; }, 20s));
  EXPECT_FALSE(job->cancel());
  worker.join();
}

// The worker stands in synchronise with Downloaded, waiting for the
// user-interface thread; it has read the whole body meanwhile, without
// waiting for any of its three Progress, which wait in the queue before it.
class WaitingWorkerTest : public HttpGetThreadedTest {
 protected:
  void SetUp() override {
    HttpGetThreadedTest::SetUp();
    internet.answers = {{200, {"first", "second"}}};
    downloader = makeDownloader(internet);
    download(*downloader, "http://db.example/npc");
    // Serves the Proxy read, the Url, Position and Size reads, and the
    // FileName read.
    for (int call = 0; call < 3; ++call) {
      ASSERT_TRUE(waitForQueuedCall());
      ui.processPending();
    }
    ASSERT_TRUE(waitForQueuedCall());
    ASSERT_EQ(internet.journal().back(), "closeRequest");
    ASSERT_TRUE(recorder.events.empty());
  }
  bool waitForQueuedCall() {
    for (int i = 0; i < 2000 && ui.waitingSynchroniseCalls() == 0; ++i) std::this_thread::sleep_for(5ms);
    return ui.waitingSynchroniseCalls() == 1;
  }
  // How many downloads have closed their Internet handle.
  long sessionsClosed() const {
    Lines journal = internet.journal();
    return std::count(journal.begin(), journal.end(), "closeSession");
  }

  FakeInternet internet;
  std::unique_ptr<THIHTTP_Get> downloader;
};

TEST_F(WaitingWorkerTest, DestroyedMeanwhileTheElementIsNeverTouchedAgain) {
  downloader.reset();
  // Served now, the queued Progress and Downloaded find their download
  // cancelled.
  ASSERT_TRUE(ui.waitUntil([&] { return sessionsClosed() == 1; }, 20s));
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(WaitingWorkerTest, ANewDownloadMeanwhileSupersedesIt) {
  download(*downloader, "http://db.example/other");
  ASSERT_TRUE(ui.waitUntil([&] { return finished() && sessionsClosed() == 2; }, 20s));
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 5", "Progress 11", "Progress 11", "Downloaded 11 at 0", "Finished NULL"}));
  EXPECT_EQ(recorder.body, "firstsecond");
}

TEST_F(WaitingWorkerTest, ANewDownloadFromInsideAnOutputSupersedesIt) {
  bool again = true;
  recorder.onEvent = [&](const std::string& line) {
    if (line == "Progress 5" && std::exchange(again, false)) download(*downloader, "http://db.example/other");
  };
  ASSERT_TRUE(ui.waitUntil([&] { return finished() && sessionsClosed() == 2; }, 20s));
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 5", "Progress 5", "Progress 11", "Progress 11", "Downloaded 11 at 0", "Finished NULL"}));
}

// A Progress handler that runs the loop (as a modal box does) runs the
// queued Downloaded inside it: the totals still come in order, all before it.
TEST_F(WaitingWorkerTest, AProgressHandlerRunningTheLoopKeepsTheOrder) {
  recorder.onEvent = [&](const std::string& line) {
    if (line == "Progress 5") ui.processPending();
  };
  ASSERT_TRUE(ui.waitUntil([&] { return finished(); }, 20s));
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 5", "Progress 11", "Progress 11", "Downloaded 11 at 0", "Finished NULL"}));
}

TEST_F(WaitingWorkerTest, AnEndedLoopStopsTheDownloadSilently) {
  ui.shutdown();
  ASSERT_TRUE(internet.waitForEntry("closeSession", 20000));
  EXPECT_TRUE(recorder.events.empty());
  Lines journal = internet.journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "read 1025 -> 5"), 1);  // no read after the refusal
  downloader.reset();
}

}  // namespace
