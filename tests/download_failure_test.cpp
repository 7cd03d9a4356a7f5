// Why a page could not be fetched: the Internet layer names the cause with
// libcurl's own message, whatever the server did wrong.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "internet/CurlInternet.h"
#include "tests/support/HostileServer.h"
#include "tests/support/LoopbackServer.h"

namespace {

using hostile::Connection;
using hostile::HostileServer;
using platform::InternetFailure;
using namespace std::chrono_literals;

const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr uint32_t flags = platform::INTERNET_FLAG_RELOAD | platform::INTERNET_FLAG_NO_AUTH;

// A server that answers by the request's target.
bool misbehave(Connection& connection, const hostile::Request& request) {
  const std::string& target = request.target;
  if (target == "/reset") {
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x'));
    connection.reset();
  } else if (target == "/garbage") {
    connection.send("SSH-2.0-OpenSSH\r\n\r\n");
  } else if (target == "/cut-short") {
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
  } else if (target == "/to-ftp") {
    connection.send("HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/\r\nContent-Length: 0\r\n\r\n");
  } else if (target == "/loop") {
    connection.send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
    return true;
  } else if (target == "/silent") {
    connection.hold(5s);
  } else {
    connection.send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope");
  }
  return false;
}

// An address where nothing listens: a port that was just free.
std::string nobodyListens() {
  loopback::LoopbackServer server;
  if (!server.start()) return {};
  std::string address = server.url("/page");
  server.stop();
  return address;
}

class FailureCauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  if (!request) return session->lastError();
  char buffer[1025];
  for (;;) {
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

}  // namespace
