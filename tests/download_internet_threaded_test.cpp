// Aborting a session of the libcurl Internet layer from another thread, as
// the downloader does when a newer download or teardown stops a transfer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "internet/CurlInternet.h"
#include "tests/support/LoopbackServer.h"

namespace {

using loopback::LoopbackServer;
using namespace std::chrono_literals;

class InternetAbortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    server.get("/stuck", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/html", [this](size_t, httplib::DataSink& sink) {
        sink.write("head", 4);
        server.hold(20s);
        sink.done();
        return true;
      });
    });
    ASSERT_TRUE(server.start());
    session = internet.open("agent");
    ASSERT_TRUE(session);
  }

  // Aborts the session from another thread once the server stalls.
  std::thread abortWhenStalled() {
    return std::thread([this] {
      while (!server.holding()) std::this_thread::sleep_for(1ms);
      session->abort();
    });
  }

  LoopbackServer server;
  platform::CurlInternet internet;
  std::shared_ptr<platform::InternetSession> session;
};

TEST_F(InternetAbortTest, ABlockedReadReturnsFailingAndNothingWorksAfterwards) {
  auto request = session->openUrl(server.url("/stuck"), "", 0);
  ASSERT_TRUE(request);
  char buffer[1025];
  EXPECT_EQ(request->read(buffer, sizeof buffer), 4u);
  std::thread aborter = abortWhenStalled();
  EXPECT_EQ(request->read(buffer, sizeof buffer), std::nullopt);
  aborter.join();
  EXPECT_TRUE(server.holding());  // the read did not wait for the server
  EXPECT_EQ(request->read(buffer, sizeof buffer), std::nullopt);
  EXPECT_FALSE(request->sendAgain("X-Again: 1\r\n"));
  EXPECT_FALSE(session->openUrl(server.url("/stuck"), "", 0));
}

TEST_F(InternetAbortTest, ABlockedOpenReturnsFailing) {
  server.stop();
  LoopbackServer silent;
  silent.get("/silent", [&](const httplib::Request&, httplib::Response& response) {
    silent.hold(20s);
    response.set_content("late", "text/html");
  });
  ASSERT_TRUE(silent.start());
  std::thread aborter([&] {
    while (!silent.holding()) std::this_thread::sleep_for(1ms);
    session->abort();
  });
  EXPECT_FALSE(session->openUrl(silent.url("/silent"), "", 0));
  aborter.join();
  EXPECT_TRUE(silent.holding());
}

}  // namespace
