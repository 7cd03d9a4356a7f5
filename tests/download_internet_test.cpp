// The Internet layer on libcurl against HTTP servers on the loopback
// interface: what goes out, what comes back, what is refused and how stalled
// transfers end.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "internet/CurlInternet.h"
#include "tests/support/LoopbackServer.h"

namespace {

using loopback::LoopbackServer;
using platform::CurlInternet;
using platform::CurlSettings;
using platform::INTERNET_FLAG_NO_AUTH;
using platform::INTERNET_FLAG_RELOAD;
using platform::InternetRequest;
using std::chrono::milliseconds;

constexpr uint32_t downloaderFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTH;
const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct Body {
  std::string bytes;
  bool failed = false;
};

Body readAll(InternetRequest& request) {
  Body body;
  char buffer[1025];
  for (;;) {
    std::optional<size_t> n = request.read(buffer, sizeof buffer);
    if (!n) {
      body.failed = true;
      return body;
    }
    if (*n == 0) return body;
    body.bytes.append(buffer, *n);
  }
}

// The requests a handler has seen, for the test thread to look at.
class Seen {
 public:
  void add(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  std::vector<httplib::Request> all() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<httplib::Request> requests_;
};

// A proxy that answers 407 until the request brings the credentials.
struct AuthenticatingProxy {
  explicit AuthenticatingProxy(std::string expected) {
    server.get(".*", [this, expected](const httplib::Request& request, httplib::Response& response) {
      seen.add(request);
      if (request.get_header_value("Proxy-Authorization") != expected) {
        response.status = 407;
        response.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
        response.set_content("credentials please", "text/html");
        return;
      }
      response.set_content("through the proxy", "text/html");
    });
  }
  LoopbackServer server;
  Seen seen;
};

void clearProxyEnvironment() {
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    unsetenv(name);
}

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override { clearProxyEnvironment(); }
  void TearDown() override { clearProxyEnvironment(); }

  void serve(const std::string& path, const std::string& body, int status = 200) {
    server.get(path, [this, body, status](const httplib::Request& request, httplib::Response& response) {
      seen.add(request);
      response.status = status;
      response.set_content(body, "text/html");
    });
  }
  void serveRedirect(const std::string& path, const std::string& location) {
    server.get(path,
               [location](const httplib::Request&, httplib::Response& response) { response.set_redirect(location); });
  }
  std::unique_ptr<InternetRequest> open(const std::string& url, const std::string& headers = "") {
    session = internet->open(userAgent);
    if (!session) return nullptr;
    return session->openUrl(url, headers, downloaderFlags);
  }

  LoopbackServer server;
  Seen seen;
  AuthenticatingProxy proxy{"Basic dXNlcjpwYXNz"};
  std::unique_ptr<CurlInternet> internet = std::make_unique<CurlInternet>();
  std::shared_ptr<platform::InternetSession> session;
};

TEST_F(InternetTest, FetchesAPageAsTheDownloaderAsks) {
  serve("/page", "<html>page</html>");
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/page"), "X-Extra: 1\r\nX-More: 2");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->statusCode(), 200u);
  Body body = readAll(*request);
  EXPECT_FALSE(body.failed);
  EXPECT_EQ(body.bytes, "<html>page</html>");
  // Once the end is reached it stays reached.
  char byte;
  EXPECT_EQ(request->read(&byte, 1), 0u);

  auto requests = seen.all();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].get_header_value("User-Agent"), userAgent);
  EXPECT_EQ(requests[0].get_header_value("X-Extra"), "1");
  EXPECT_EQ(requests[0].get_header_value("X-More"), "2");
  EXPECT_EQ(requests[0].get_header_value("Cache-Control"), "no-cache");
  EXPECT_EQ(requests[0].get_header_value("Pragma"), "no-cache");
  EXPECT_FALSE(requests[0].has_header("Authorization"));
}

TEST_F(InternetTest, DeliversErrorStatusesWithTheirBodies) {
  serve("/missing", "not here", 404);
  serve("/broken", "", 500);
  ASSERT_TRUE(server.start());
  auto missing = open(server.url("/missing"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->statusCode(), 404u);
  EXPECT_EQ(readAll(*missing).bytes, "not here");

  auto broken = open(server.url("/broken"));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->statusCode(), 500u);
  Body empty = readAll(*broken);
  EXPECT_FALSE(empty.failed);
  EXPECT_EQ(empty.bytes, "");
}

TEST_F(InternetTest, ReadsALargeBodyInPiecesNoLargerThanAsked) {
  std::string page;
  for (int i = 0; i < 100000; ++i) page += static_cast<char>('a' + i % 26);
  serve("/large", page);
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/large"));
  ASSERT_TRUE(request);
  std::string received;
  char buffer[1025];
  while (std::optional<size_t> n = request->read(buffer, 7)) {
    if (*n == 0) break;
    EXPECT_LE(*n, 7u);
    received.append(buffer, *n);
  }
  EXPECT_EQ(received, page);
}

TEST_F(InternetTest, SendsBlanksPercentEncoded) {
  serve("/a b", "spaced");
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/a b"));
  ASSERT_TRUE(request);
  EXPECT_EQ(readAll(*request).bytes, "spaced");
  ASSERT_EQ(seen.all().size(), 1u);
  EXPECT_EQ(seen.all()[0].target, "/a%20b");
}

TEST_F(InternetTest, RefusesWhatItDoesNotFetch) {
  serve(".*", "served");
  ASSERT_TRUE(server.start());
  const std::string port = std::to_string(server.port());
  const std::string refused[] = {
      "file:///etc/passwd",
      "ftp://127.0.0.1:" + port + "/",
      "gopher://127.0.0.1:" + port + "/",
      "12345",
      "127.0.0.1:" + port + "/page",
      "",
      server.url("/a\x01"
                 "b"),
      server.url("/a\r\nX-Injected: 1"),
      server.url(std::string("/a\0b", 4)),
      // Credentials in the address would be sent by the layer itself.
      "http://user:secret@127.0.0.1:" + port + "/page",
  };
  for (const std::string& address : refused) EXPECT_FALSE(open(address)) << address;
  EXPECT_TRUE(seen.all().empty());
}

TEST_F(InternetTest, RefusesAHeaderTextThatSmugglesALine) {
  serve("/page", "served");
  ASSERT_TRUE(server.start());
  EXPECT_FALSE(open(server.url("/page"), "Range: bytes=1-2\nX-Injected: 1"));
  EXPECT_TRUE(seen.all().empty());
}

TEST_F(InternetTest, FailsToOpenAnAddressNobodyAnswers) {
  ASSERT_TRUE(server.start());
  std::string address = server.url("/page");
  server.stop();
  EXPECT_FALSE(open(address));
}

TEST_F(InternetTest, FollowsRedirectsToHttpOnly) {
  serveRedirect("/from", "/via");
  serveRedirect("/via", "/to");
  serve("/to", "landed");
  serveRedirect("/to-file", "file:///etc/passwd");
  serveRedirect("/to-ftp", "ftp://127.0.0.1/");
  serveRedirect("/loop", "/loop");
  ASSERT_TRUE(server.start());

  auto followed = open(server.url("/from"));
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->statusCode(), 200u);
  EXPECT_EQ(readAll(*followed).bytes, "landed");

  EXPECT_FALSE(open(server.url("/to-file")));
  EXPECT_FALSE(open(server.url("/to-ftp")));
  EXPECT_FALSE(open(server.url("/loop")));
}

// A body of which head arrives at once and the rest only once the test
// releases the server.
void serveStalled(LoopbackServer& server, const std::string& path, std::string head, std::string rest) {
  server.get(path, [&server, head, rest](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [&server, head, rest](size_t, httplib::DataSink& sink) {
      sink.write(head.data(), head.size());
      if (server.hold(std::chrono::seconds(20))) sink.write(rest.data(), rest.size());
      sink.done();
      return true;
    });
  });
}

TEST_F(InternetTest, ReadHandsOverWhatHasArrivedWithoutWaitingForMore) {
  serveStalled(server, "/slow", "0123456789", "rest");
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/slow"));
  ASSERT_TRUE(request);
  char buffer[1025];
  EXPECT_EQ(request->read(buffer, sizeof buffer), 10u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  server.release();
  EXPECT_EQ(readAll(*request).bytes, "rest");
}

TEST_F(InternetTest, EndsAReadThatWaitsTooLong) {
  CurlSettings settings;
  settings.readTimeout = milliseconds(200);
  internet = std::make_unique<CurlInternet>(settings);
  serveStalled(server, "/stuck", "head", "never");
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/stuck"));
  ASSERT_TRUE(request);
  Body body = readAll(*request);
  EXPECT_TRUE(body.failed);
  EXPECT_EQ(body.bytes, "head");
  EXPECT_TRUE(server.holding());  // the layer gave up, not the server
  char byte;
  EXPECT_EQ(request->read(&byte, 1), std::nullopt);
}

TEST_F(InternetTest, EndsATransferThatCrawls) {
  CurlSettings settings;
  settings.lowSpeedLimit = 1000;
  settings.lowSpeedTime = std::chrono::seconds(1);
  internet = std::make_unique<CurlInternet>(settings);
  std::atomic<bool> trickledAll = false;
  server.get("/crawl", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [&](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 200; ++i) {
        if (!sink.write("x", 1) || server.hold(milliseconds(50))) return false;
      }
      trickledAll = true;
      sink.done();
      return true;
    });
  });
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/crawl"));
  ASSERT_TRUE(request);
  Body body = readAll(*request);
  EXPECT_TRUE(body.failed);
  EXPECT_FALSE(body.bytes.empty());
  EXPECT_FALSE(trickledAll);
}

TEST_F(InternetTest, GoesThroughTheProxySetOnTheSession) {
  ASSERT_TRUE(proxy.server.start());
  // The environment's bypass list does not apply to a proxy set here.
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  session = internet->open(userAgent);
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->setProxy(" ; "));
  ASSERT_TRUE(session->setProxy("https=127.0.0.1:1 http=127.0.0.1:" + std::to_string(proxy.server.port())));
  auto request = session->openUrl("http://127.0.0.1:9/page", "", downloaderFlags);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->statusCode(), 407u);
  EXPECT_EQ(readAll(*request).bytes, "credentials please");

  EXPECT_TRUE(request->sendAgain("Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"));
  EXPECT_EQ(request->statusCode(), 200u);
  EXPECT_EQ(readAll(*request).bytes, "through the proxy");

  auto requests = proxy.seen.all();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "http://127.0.0.1:9/page");
  EXPECT_FALSE(requests[0].has_header("Proxy-Authorization"));
  EXPECT_EQ(requests[1].target, "http://127.0.0.1:9/page");
}

TEST_F(InternetTest, HonoursTheSystemProxySettings) {
  ASSERT_TRUE(proxy.server.start());
  setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.server.port())).c_str(), 1);
  auto request = open("http://127.0.0.1:9/page");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->statusCode(), 407u);
  ASSERT_EQ(proxy.seen.all().size(), 1u);
  EXPECT_EQ(proxy.seen.all()[0].target, "http://127.0.0.1:9/page");
}

// A list that names no proxy for the request's scheme gives it none of its
// own, whether it names one for another scheme or none at all: the system's
// settings stay in force.
TEST_F(InternetTest, AListWithoutAProxyForTheSchemeLeavesTheSystemProxy) {
  ASSERT_TRUE(proxy.server.start());
  setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.server.port())).c_str(), 1);
  for (const char* list : {"ftp=127.0.0.1:1", "https=127.0.0.1:1"}) {
    session = internet->open(userAgent);
    ASSERT_TRUE(session);
    (void)session->setProxy(list);
    auto request = session->openUrl("http://127.0.0.1:9/page", "", downloaderFlags);
    ASSERT_TRUE(request) << list;
    EXPECT_EQ(request->statusCode(), 407u) << list;
  }
  EXPECT_EQ(proxy.seen.all().size(), 2u);
}

TEST_F(InternetTest, KeepsProxyCredentialsFromTheServer) {
  serve("/page", "page");
  ASSERT_TRUE(server.start());
  auto request = open(server.url("/page"));
  ASSERT_TRUE(request);
  readAll(*request);
  EXPECT_TRUE(request->sendAgain("Proxy-Authorization: Basic dXNlcjpwYXNz\r\nX-Again: 1\r\n"));
  EXPECT_EQ(readAll(*request).bytes, "page");
  auto requests = seen.all();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].get_header_value("X-Again"), "1");
  EXPECT_FALSE(requests[1].has_header("Proxy-Authorization"));
}

// An HTTPS server on loopback with a self-signed certificate: openssl's own
// test server, answering every GET with a status page.
class SelfSignedServer {
 public:
  SelfSignedServer() {
    dir_ = std::filesystem::path(::testing::TempDir()) / ("selfsigned-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::string makeCertificate = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                                  (dir_ / "key.pem").string() + " -out " + (dir_ / "cert.pem").string() +
                                  " -subj /CN=127.0.0.1 -days 1 >/dev/null 2>&1";
    if (std::system(makeCertificate.c_str()) != 0) return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
    const char* argv[] = {"openssl",    "s_server", "-accept",   "127.0.0.1:0", "-cert",
                          cert.c_str(), "-key",     key.c_str(), "-www",        nullptr};
    if (posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    readPort(pipeEnds[0]);
    close(pipeEnds[0]);
  }
  ~SelfSignedServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }
  int port() const { return port_; }

 private:
  // openssl announces "ACCEPT 127.0.0.1:<port>" once it listens.
  void readPort(int fd) {
    std::string output;
    char c;
    while (output.find('\n', output.find("ACCEPT")) == std::string::npos && ::read(fd, &c, 1) == 1) output += c;
    size_t colon = output.rfind(':');
    if (output.find("ACCEPT") != std::string::npos && colon != std::string::npos)
      port_ = std::atoi(output.c_str() + colon + 1);
  }

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

TEST_F(InternetTest, RefusesACertificateNobodyVouchesFor) {
  SelfSignedServer tls;
  if (tls.port() <= 0) GTEST_SKIP() << "openssl cannot run a test server here";
  EXPECT_FALSE(open("https://127.0.0.1:" + std::to_string(tls.port()) + "/"));
}

}  // namespace
