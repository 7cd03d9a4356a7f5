// The page downloader on the real libcurl layer against loopback HTTP
// servers, in the caller's thread: every output has fired when Download
// returns.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "download/hiHTTP_Get.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/DownloadProbe.h"
#include "tests/support/LoopbackServer.h"

namespace {

using downloadprobe::OutputRecorder;
using downloadprobe::ValueSource;
using loopback::LoopbackServer;
using Lines = std::vector<std::string>;

// Fetches pages over real HTTP connections and compares the journal of outputs and the body with
// what the server or proxy sent. A test registers its paths, starts the server, then calls
// download, which sets the address field and runs the transfer to its end before returning. The
// handlers made by serve note the request headers under a mutex, and the tests read them once the
// download is over. The recorder's events pile up from one download to the next, so a test that
// compares a whole journal again clears it first.
const Lines finishedAlone{"Finished NULL"};

class HttpGetLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All tests but the proxy one must reach the loopback server directly, and libcurl would
    // otherwise obey a proxy named in the environment.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    goLive();
    downloader.RunInCaller = true;
    // As in the scheme: Url pulls the address field, and the address comes
    // with Download too.
    downloader.dataIn.Url = linkTo<&ValueSource::Value>(addressField);
    recorder.attach(downloader);
  }
  void TearDown() override { goInert(); }

  void serve(const std::string& path, const std::string& body, int status = 200) {
    // The body and status are captured by value because the handler runs long after serve has
    // returned.
    server.get(path, [this, body, status](const httplib::Request& request, httplib::Response& response) {
      // Handlers run on the server's own threads, so the shared list is changed only under the
      // lock.
      std::lock_guard lock(mutex);
      headers.push_back(request.headers);
      response.status = status;
      response.set_content(body, "text/html");
    });
  }
  void download(const std::string& address) {
    addressField.value = dtString(address);
    TData incoming = dtString(address);
    downloader.Download(incoming, 0);
  }

  LoopbackServer server;
  std::mutex mutex;
  std::vector<httplib::Headers> headers;
  platform::CurlInternet internet;
  platform::HeadlessPlatform ui{platform::HeadlessPlatform::Clock::Manual};
  ValueSource addressField{dtNull()};
  THIHTTP_Get downloader{ui, internet};
  OutputRecorder recorder;
};

TEST_F(HttpGetLoopbackTest, DeliversThePageBeforeDownloadReturns) {
  // The page has 24 + 2000 + 7 = 2031 bytes, so it takes at least two reads of up to 1025. With
  // the empty read, Downloaded and Finished, that makes the minimum of five events checked below.
  std::string page = "<html><title>NPC</title>" + std::string(2000, 'x') + "</html>";
  serve("/npc", page);
  ASSERT_TRUE(server.start());
  download(server.url("/npc"));
  // Progress after every read of at most 1025 bytes, the final empty read's
  // repeating the total; then the body, then the end.
  ASSERT_GE(recorder.events.size(), 5u);
  int32_t last = 0;
  // Stops before the last two events, which are Downloaded and Finished.
  for (size_t i = 0; i + 2 < recorder.events.size(); ++i) {
    ASSERT_TRUE(recorder.events[i].starts_with("Progress ")) << recorder.events[i];
    int32_t count = std::stoi(recorder.events[i].substr(9));
    // Each Progress must add at least one byte, except the last one, which belongs to the empty
    // read and may add none.
    EXPECT_GE(count - last, i + 3 == recorder.events.size() ? 0 : 1);
    EXPECT_LE(count - last, 1025);
    last = count;
  }
  auto n = std::to_string(page.size());
  EXPECT_EQ(recorder.events[recorder.events.size() - 3], "Progress " + n);
  EXPECT_EQ(recorder.events[recorder.events.size() - 4], "Progress " + n);
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "Downloaded " + n + " at 0");
  EXPECT_EQ(recorder.events.back(), "Finished NULL");
  EXPECT_EQ(recorder.body, page);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].find("User-Agent")->second, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(headers[0].count("Range"), 0u);  // an address that begins with a letter
}

TEST_F(HttpGetLoopbackTest, DeliversTheBodyOfA404AndAnEmptyBody) {
  serve("/missing", "no such npc", 404);
  serve("/empty", "");
  ASSERT_TRUE(server.start());
  download(server.url("/missing"));
  EXPECT_EQ(recorder.body, "no such npc");
  EXPECT_EQ(recorder.events.back(), "Finished NULL");

  recorder.events.clear();
  download(server.url("/empty"));
  // The first read already finds the end, so there is a single Progress and it reports 0.
  EXPECT_EQ(recorder.events, (Lines{"Progress 0", "Downloaded 0 at 0", "Finished NULL"}));
}

TEST_F(HttpGetLoopbackTest, AsksForARangeWhenTheStoredValueBeginsWithDigits) {
  serve("/npc", std::string(20000, 'r'));
  ASSERT_TRUE(server.start());
  // Without the link, Url comes from its property and leaves the incoming "12345" unused. Position
  // then takes it, and Size finds nothing and counts as 0, which gives the range 12345 to 12345.
  // Both ends are inclusive, so one byte of the 20000 comes back.
  downloader.dataIn.Url = {};
  downloader.Url = server.url("/npc");
  TData incoming = dtString("12345");
  downloader.Download(incoming, 0);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].find("Range")->second, "bytes=12345-12345");
  EXPECT_EQ(recorder.body, "r");
}

TEST_F(HttpGetLoopbackTest, AnAddressFieldHoldingDigitsOpensNothing) {
  ASSERT_TRUE(server.start());
  // Here the digits arrive through the Url link and so are the address itself. No request can be
  // opened for them, and no Progress or Downloaded fires.
  download("12345");
  EXPECT_EQ(recorder.events, finishedAlone);
}

TEST_F(HttpGetLoopbackTest, AnswersAnAuthenticatingProxy) {
  LoopbackServer proxy;
  std::vector<std::string> credentials;
  proxy.get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    credentials.push_back(request.get_header_value("Proxy-Authorization"));
    // The first request carries no credentials and is refused with 407. The value compared is the
    // one expected for the user and password set below.
    if (request.get_header_value("Proxy-Authorization") != "Basic dXNlcjpwYXNz") {
      response.status = 407;
      response.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
      // This body must not reach the outputs: the Progress events below start at 17, the length of
      // the second answer, and not at 3000.
      response.set_content(std::string(3000, 'a'), "text/html");
    } else {
      response.set_content("through the proxy", "text/html");
    }
  });
  ASSERT_TRUE(proxy.start());
  downloader.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  downloader.ProxyUser = "user";
  downloader.ProxyPassword = "pass";
  // The proxy answers for this address itself, so nothing has to listen on port 9.
  download("http://127.0.0.1:9/npc");
  EXPECT_EQ(recorder.events, (Lines{"Progress 17", "Progress 17", "Downloaded 17 at 0", "Finished NULL"}));
  EXPECT_EQ(recorder.body, "through the proxy");
  EXPECT_EQ(credentials, (Lines{"", "Basic dXNlcjpwYXNz"}));
}

TEST_F(HttpGetLoopbackTest, LeavesTheFileHoldingExactlyTheNewBody) {
  serve("/npc", "new body");
  ASSERT_TRUE(server.start());
  auto path = std::filesystem::path(::testing::TempDir()) / "download_loopback_test.html";
  {
    std::ofstream old(path, std::ios::binary);
    // Much longer than the eight new bytes, so any old content left behind would show in the
    // comparison. The inner block closes the stream before the download opens the same file.
    old << std::string(10000, 'o');
  }
  downloader.FileName = path.string();
  download(server.url("/npc"));
  // The body went to the file, so Downloaded carries NULL and no stream.
  EXPECT_EQ(recorder.events, (Lines{"Progress 8", "Progress 8", "Downloaded NULL", "Finished NULL"}));
  std::ifstream file(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "new body");
  std::filesystem::remove(path);
}

TEST_F(HttpGetLoopbackTest, FiresFinishedAloneWhenTheAddressCannotBeOpened) {
  server.get("/to-file",
             [](const httplib::Request&, httplib::Response& response) { response.set_redirect("file:///etc/passwd"); });
  ASSERT_TRUE(server.start());
  // Three ways to end without a page: a redirect to a file address, a file address given directly,
  // and a port where no connection is expected to succeed. All of them look the same to the
  // scheme.
  const std::string refused[] = {server.url("/to-file"), "file:///etc/passwd", "http://127.0.0.1:1/npc"};
  for (const std::string& address : refused) {
    recorder.events.clear();
    download(address);
    EXPECT_EQ(recorder.events, finishedAlone) << address;
  }
}

TEST_F(HttpGetLoopbackTest, FollowsARedirect) {
  // The Location is relative, so it has to be resolved against the address first asked for.
  server.get("/old", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/npc"); });
  serve("/npc", "moved here");
  ASSERT_TRUE(server.start());
  download(server.url("/old"));
  EXPECT_EQ(recorder.body, "moved here");
  EXPECT_EQ(recorder.events.back(), "Finished NULL");
}

}  // namespace
