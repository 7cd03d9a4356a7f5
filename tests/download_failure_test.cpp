// Why a page could not be fetched: the Internet layer names the cause with
// libcurl's own message, and the downloader offers it, with the answer's
// status, beside Busy, whatever the server did wrong.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "download/hiHTTP_Get.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/DownloadProbe.h"
#include "tests/support/HostileServer.h"
#include "tests/support/LoopbackServer.h"

namespace {

using hostile::Connection;
using hostile::HostileServer;
using platform::InternetFailure;
using namespace std::chrono_literals;

// Runs the real libcurl layer against a server that misbehaves according to the request's path,
// and checks the reported cause at two levels. causeOf drives the layer directly: it opens a
// session, opens a request, then reads until the body ends or a step fails. The second fixture
// inherits the server from the first and drives the downloader in the caller's thread, so that
// status, reason and text can be read as soon as Download returns. Server addresses are built in
// the test bodies, because SetUp must have started the server first.
const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr uint32_t flags = platform::INTERNET_FLAG_RELOAD | platform::INTERNET_FLAG_NO_AUTH;

// A server that answers by the request's target.
bool misbehave(Connection& connection, const hostile::Request& request) {
  const std::string& target = request.target;
  if (target == "/reset") {
    // Promises 100000 bytes but sends 5000, so the reset strikes in the middle of the body. The
    // downloader test counts on exactly these 5000 bytes being delivered.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x'));
    connection.reset();
  } else if (target == "/garbage") {
    // Without an HTTP status line libcurl can only take this for an HTTP/0.9 answer, which is why
    // the test looks for that name in the message.
    connection.send("SSH-2.0-OpenSSH\r\n\r\n");
  } else if (target == "/cut-short") {
    // Nine of the 100 promised bytes are sent, so 91 are still outstanding when the answer ends.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
  } else if (target == "/to-ftp") {
    connection.send("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/\r\nContent-Length: 0\r\n\r\n");
  } else if (target == "/loop") {
    connection.send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
    return true;
  } else if (target == "/silent") {
    // Far longer than the 300 ms read timeout, so the client gives up before the server does.
    connection.hold(5s);
  } else {
    // A complete answer: the length matches the four bytes of the body. A 404 like this is no
    // failure to the layer, only a status.
    connection.send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
  }
  return false;
}

// An address where nothing listens: a port that was just free.
std::string nobodyListens() {
  // Starting a server finds a free port, and stopping it leaves that port without a listener, so a
  // connection there is refused. An empty string comes back if the server could not start.
  loopback::LoopbackServer server;
  if (!server.start()) return {};
  std::string address = server.url("/page");
  server.stop();
  return address;
}

class FailureCauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // libcurl takes proxies from these variables, and a proxy set on the machine would draw the
    // loopback requests away from the test server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    ASSERT_TRUE(server.start());
    settings.connectTimeout = 300ms;
    settings.readTimeout = 300ms;
  }

  HostileServer server{misbehave};
  platform::CurlSettings settings;
};

// Opens address and reads its body whole: the cause of whichever step failed.
platform::InternetError causeOf(platform::Internet& internet, const std::string& address) {
  std::shared_ptr<platform::InternetSession> session = internet.open(userAgent);
  std::unique_ptr<platform::InternetRequest> request = session->openUrl(address, "", flags);
  // A failure before there is a request is kept by the session; once a request exists, it holds
  // the error itself.
  if (!request) return session->lastError();
  char buffer[1025];
  for (;;) {
    // No value means that the read failed, while zero means that the body ended properly and gives
    // an error whose failure is None. The bytes themselves are dropped, each read overwriting the
    // last.
    std::optional<size_t> n = request->read(buffer, sizeof buffer);
    if (!n) return request->error();
    if (*n == 0) return {};
  }
}

TEST_F(FailureCauseTest, TheLayerNamesEveryCauseWithCurlsMessage) {
  platform::CurlInternet internet(settings);
  struct Case {
    std::string address;
    InternetFailure failure;
    std::string message;  // a part of it
  };
  // Only a fragment of each message is compared, since the full text can carry ports or byte
  // counts. The empty fragment of the last case is found in every string, so that case checks the
  // failure alone.
  const std::vector<Case> cases = {
      {nobodyListens(), InternetFailure::CannotConnect, "Failed to connect"},
      {server.url("/reset"), InternetFailure::Reset, "Connection reset by peer"},
      {server.url("/garbage"), InternetFailure::BadAnswer, "HTTP/0.9"},
      {server.url("/cut-short"), InternetFailure::BadAnswer, "bytes remaining"},
      {server.url("/to-ftp"), InternetFailure::RedirectRefused, "ftp"},
      {server.url("/loop"), InternetFailure::RedirectRefused, "redirects"},
      {server.url("/silent"), InternetFailure::TimedOut, "too long"},
      {"12345", InternetFailure::BadAddress, "parsed"},
      {"gopher://127.0.0.1/", InternetFailure::BadAddress, "gopher"},
      {server.url("/a\r\nX-Injected: 1"), InternetFailure::BadAddress, "control character"},
      {server.url("/missing"), InternetFailure::None, ""},
  };
  for (const Case& c : cases) {
    platform::InternetError error = causeOf(internet, c.address);
    EXPECT_EQ(failureName(error.failure), failureName(c.failure)) << c.address << ": " << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.address << ": " << error.message;
  }
}

class DownloaderCauseTest : public FailureCauseTest {
 protected:
  void SetUp() override {
    FailureCauseTest::SetUp();
    goLive();
    downloader.RunInCaller = true;
    downloader.dataIn.Url = linkTo<&downloadprobe::ValueSource::Value>(addressField);
    recorder.attach(downloader);
  }
  void TearDown() override { goInert(); }

  struct Told {
    int32_t status;
    std::string reason;
    std::string reasonText;
  };
  Told download(const std::string& address) {
    // The address goes into the field that the Url link pulls and also travels with the call
    // itself.
    addressField.value = dtString(address);
    TData incoming = dtString(address);
    downloader.Download(incoming, 0);
    return told();
  }
  // Can also be called from an output handler, to see what is offered while a download is still
  // running.
  Told told() {
    TData status, reason, text;
    downloader.Status(status, 0);
    downloader.Reason(reason, 0);
    downloader.ReasonText(text, 0);
    return {toInteger(status), toText(reason).str(), toText(text).str()};
  }

  platform::CurlInternet internet{settings};
  platform::HeadlessPlatform ui{platform::HeadlessPlatform::Clock::Manual};
  downloadprobe::ValueSource addressField{dtNull()};
  THIHTTP_Get downloader{ui, internet};
  downloadprobe::OutputRecorder recorder;
};

TEST_F(DownloaderCauseTest, OffersTheStatusAndTheReasonOfTheLastDownload) {
  Told missing = download(server.url("/missing"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.reason, "");
  EXPECT_EQ(recorder.body, "nope");  // the body still goes on as a page

  Told refused = download(nobodyListens());
  // No answer arrived, so the status is 0 and the 404 of the download before it does not linger.
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.reason, "cannot connect");
  EXPECT_NE(refused.reasonText.find("Failed to connect"), std::string::npos) << refused.reasonText;

  // Broken off in the middle: what came is delivered, and the status of the
  // answer stays beside the reason.
  Told reset = download(server.url("/reset"));
  EXPECT_EQ(reset.status, 200);
  EXPECT_EQ(reset.reason, "reset");
  EXPECT_EQ(recorder.body.size(), 5000u);
}

TEST_F(DownloaderCauseTest, APageBeyondTheMemoryLimitIsTooBig) {
  // The limit lies below the 5000 bytes sent ahead of the reset, so it is reached first and the
  // reason is "too big" instead of "reset".
  downloader.MemoryLimit = 2000;
  Told cut = download(server.url("/reset"));
  EXPECT_EQ(cut.reason, "too big");
  EXPECT_NE(cut.reasonText.find("2000"), std::string::npos) << cut.reasonText;
}

// Nothing is told of a download still on its way: a watcher reads the
// values once Finished has fired.
TEST_F(DownloaderCauseTest, ADownloadOnItsWayTellsNothing) {
  // A failed download comes first, so that there is an old reason which could leak into the next
  // one.
  ASSERT_EQ(download(nobodyListens()).reason, "cannot connect");
  // Values that no download here produces: if no Progress fired, they would remain and fail the
  // checks below.
  Told during{-1, "?", "?"};
  recorder.onEvent = [&](const std::string& line) {
    if (line.rfind("Progress", 0) == 0) during = told();
  };
  download(server.url("/missing"));
  EXPECT_EQ(during.status, 0);
  EXPECT_EQ(during.reason, "");
  EXPECT_EQ(during.reasonText, "");
}

}  // namespace
