// A scan whose first line points at a server that misbehaves: an endless
// body, a byte every second, a reset in the middle of the body, garbage for a
// status line, megabytes of headers, redirects in a loop or to another
// scheme, silence, a queue that never accepts, a 407. Each time the bad
// download ends by a bound of its own, what arrived is delivered, the window
// keeps serving while the download is stuck, and the next line's page gives
// its rows under its own NPC id.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "platform/headless/HeadlessCast.h"
#include "tests/support/HostileServer.h"
#include "tests/support/SchemeFixture.h"

namespace {

using hostile::Connection;
using hostile::Ending;
using hostile::Request;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr int64_t period = 6000;
constexpr int64_t memoryBound = 64 * 1024;
constexpr long maxRedirects = 20;
constexpr uint64_t severalMegabytes = 64u << 20;
// Far more than any bound lets in; the server's lifetime ends it first.
constexpr uint64_t endless = uint64_t{1} << 34;
constexpr auto serverTimeout = 10s;

const std::string hostileId = "666";
const std::string goodId = "101";

std::string hostilePage() { return demo::renderNpcPage(demo::barePage("Hostile", {{{"9", "4 - 5", "7 %"}}})); }
std::string hostileTuple() { return "(666, 9, 4,  5, 7),"; }
std::string goodTuple(const std::string& chance = "0.001") { return "(101, 101, 1,  2, " + chance + "),"; }

const std::string okHead = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
const std::string filler(4096, ' ');

std::string withLength(const std::string& head, size_t length) {
  return head + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// What a case expects to reach the page chain of the hostile page.
struct Arrival {
  std::string body;    // the body as the server sends it, as far as it is checked
  size_t atLeast = 0;  // how much of it must arrive
};

struct HostileCase {
  std::string name{};
  hostile::Script script{};
  std::optional<Arrival> arrival{};  // none: Downloaded never fires for the hostile page
  // The server holds or drips for a while: the window is checked meanwhile.
  bool stalls = false;
  // The hold ends (with the server's next step) once the whole page arrived.
  bool releaseOnceReceived = false;
  bool unaccepting = false;
  bool proxyCredentials = false;  // the downloader has a user name and a password for proxies
  // How many requests and connections the server sees, when it matters.
  std::optional<size_t> requests{};
  std::optional<int> connections{};
  // The client stops reading long before the server has sent its megabytes:
  // nothing buffers them.
  bool cutOff = false;
  std::chrono::milliseconds readTimeout = 3000ms;
  std::chrono::seconds lowSpeedTime = 2s;
};

// ---- Scripts --------------------------------------------------------------------

hostile::Script sends(std::string bytes) {
  return [bytes](Connection& connection, const Request&) {
    connection.send(bytes);
    return false;
  };
}

// head, the hostile page, then blanks without end.
hostile::Script endlessBody(std::string head) {
  return [head](Connection& connection, const Request&) {
    bool alive = connection.send(head) && connection.send(hostilePage());
    for (uint64_t sent = 0; alive && sent < endless; sent += filler.size()) alive = connection.send(filler);
    return false;
  };
}

hostile::Script endlessHeaders(std::string first, std::string repeated) {
  return [first, repeated](Connection& connection, const Request&) {
    bool alive = connection.send(first);
    for (uint64_t sent = 0; alive && sent < severalMegabytes; sent += repeated.size())
      alive = connection.send(repeated);
    return false;
  };
}

hostile::Script drips(std::string head, std::string dripped) {
  return [head, dripped](Connection& connection, const Request&) {
    if (connection.send(head)) connection.drip(dripped, 1s);
    return false;
  };
}

// The page, then a hold until the test has seen it arrive, then the end.
hostile::Script breaksOffAfterThePage(std::string head, bool reset) {
  return [head, reset](Connection& connection, const Request&) {
    if (!connection.send(head) || !connection.send(hostilePage())) return false;
    connection.hold(serverTimeout);
    if (reset) connection.reset();
    return false;
  };
}

hostile::Script redirects(std::function<std::string(const Request&)> location) {
  return [location](Connection& connection, const Request& request) {
    return connection.send("HTTP/1.1 302 Found\r\nLocation: " + location(request) + "\r\nContent-Length: 0\r\n\r\n");
  };
}

// Sends head (perhaps nothing), then not another byte.
hostile::Script fallsSilentAfter(std::string head) {
  return [head](Connection& connection, const Request&) {
    if (connection.send(head)) connection.hold(serverTimeout);
    return false;
  };
}

// ---- Cases ------------------------------------------------------------------------

std::string endlessPrefix() {
  std::string body = hostilePage();
  while (body.size() < 2 * memoryBound) body += filler;
  return body;
}

const std::string proxyAuthenticationHead =
    "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\n";

std::vector<HostileCase> bodyCases() {
  std::string page = hostilePage();
  std::string dripped = "<!-- a byte a second -->";
  Arrival wholePage{page, page.size()};
  return {
      {.name = "EndlessBody",
       .script = endlessBody(okHead + "\r\n"),
       .arrival = Arrival{endlessPrefix(), memoryBound - 1025},
       .cutOff = true},
      {.name = "ByteEverySecond",
       .script = drips(okHead + "\r\n", dripped),
       .arrival = Arrival{dripped, 1},
       .stalls = true},
      {.name = "ResetMidBody",
       .script = breaksOffAfterThePage(withLength(okHead, page.size() + 10000), true),
       .arrival = wholePage,
       .stalls = true,
       .releaseOnceReceived = true},
      {.name = "ResetMidUnsizedBody",
       .script = breaksOffAfterThePage(okHead + "Connection: close\r\n\r\n", true),
       .arrival = wholePage,
       .stalls = true,
       .releaseOnceReceived = true},
      {.name = "ClosedShortOfItsLength",
       .script = breaksOffAfterThePage(withLength(okHead, page.size() + 10000), false),
       .arrival = wholePage,
       .stalls = true,
       .releaseOnceReceived = true},
      {.name = "SilentAfterTheHeaders",
       .script = fallsSilentAfter(withLength(okHead, 100)),
       .arrival = Arrival{"", 0},
       .stalls = true,
       .readTimeout = 2000ms,
       .lowSpeedTime = 60s},
  };
}

std::vector<HostileCase> headerCases() {
  std::string page = hostilePage();
  return {
      {.name = "StatusLineOfWords", .script = sends("garbage here\r\n\r\n" + page)},
      {.name = "StatusCodeOfLetters", .script = sends("HTTP/1.1 abc OK\r\n\r\n" + page)},
      {.name = "StatusLineOfBinaryNoise", .script = sends(std::string("\x00\xff\xfe\x01\r\n\r\n", 8) + page)},
      {.name = "UnknownProtocolVersion", .script = sends("HTTP/9.9 200 OK\r\n\r\n" + page)},
      {.name = "ClosedInTheHeaders", .script = sends("HTTP/1.1 200 OK\r\nContent-Ty")},
      {.name = "ClosedWithoutAWord", .script = sends("")},
      {.name = "OneEndlessHeaderLine", .script = endlessHeaders(okHead + "X-Big: ", filler), .cutOff = true},
      {.name = "EndlessHeaderLines",
       .script = endlessHeaders(okHead, "X-Filler: " + std::string(40, 'a') + "\r\n"),
       .cutOff = true},
      {.name = "EndlessInterimAnswers",
       .script = endlessHeaders("", "HTTP/1.1 100 Continue\r\nX-Again: yes\r\n\r\n"),
       .cutOff = true},
      {.name = "HeadersAByteASecond", .script = drips("", okHead), .stalls = true},
  };
}

std::vector<HostileCase> redirectCases() {
  return {
      {.name = "RedirectToItself",
       .script = redirects([](const Request& request) { return request.target; }),
       .requests = maxRedirects + 1},
      {.name = "RedirectBackAndForth",
       .script = redirects([](const Request& request) { return request.target == "/a" ? "/b" : "/a"; }),
       .requests = maxRedirects + 1},
      {.name = "RedirectToFtp",
       .script = redirects([](const Request& request) { return "ftp://" + request.host + "/"; }),
       .requests = 1,
       .connections = 1},
      {.name = "RedirectToAFile",
       .script = redirects([](const Request&) { return "file:///etc/hostname"; }),
       .requests = 1,
       .connections = 1},
      {.name = "RedirectToGopher",
       .script = redirects([](const Request& request) { return "gopher://" + request.host + "/"; }),
       .requests = 1,
       .connections = 1},
  };
}

std::vector<HostileCase> silenceAndAuthenticationCases() {
  std::string page = hostilePage();
  return {
      {.name = "AcceptsAndNeverAnswers",
       .script = fallsSilentAfter(""),
       .stalls = true,
       .readTimeout = 2000ms,
       .lowSpeedTime = 60s},
      {.name = "NeverAccepts", .stalls = true, .unaccepting = true, .readTimeout = 60000ms, .lowSpeedTime = 60s},
      {.name = "ProxyAuthenticationWithoutCredentials",
       .script = sends(withLength(proxyAuthenticationHead, page.size()) + page),
       .arrival = Arrival{page, page.size()},
       .requests = 1},
      // The endless 407 body is thrown away only as far as a page may be
      // kept; then the request goes again, and the second 407 is the page.
      {.name = "EndlessProxyAuthenticationBody",
       .script = endlessBody(proxyAuthenticationHead + "Connection: close\r\n\r\n"),
       .arrival = Arrival{endlessPrefix(), memoryBound - 1025},
       .proxyCredentials = true,
       .requests = 2,
       .cutOff = true},
  };
}

std::vector<HostileCase> allCases() {
  std::vector<HostileCase> cases = bodyCases();
  for (auto more : {headerCases(), redirectCases(), silenceAndAuthenticationCases()})
    cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

std::vector<HostileCase> stallingCases() {
  std::vector<HostileCase> cases = allCases();
  std::erase_if(cases, [](const HostileCase& c) { return !c.stalls; });
  return cases;
}

// ---- Taps on the downloader's outputs ----------------------------------------------

// Records every body and the highest count the downloader reports, then
// hands each value on to where the output went before.
class DownloadTap {
 public:
  void insertInto(THIHTTP_Get& downloader) {
    downloadedOnward_ = downloader.out.Downloaded;
    progressOnward_ = downloader.out.Progress;
    downloader.out.Downloaded = linkTo<&DownloadTap::Downloaded>(*this);
    downloader.out.Progress = linkTo<&DownloadTap::Progress>(*this);
  }

  void Downloaded(TData& data, uint16_t) {
    std::string body;
    if (data.kind() == data_stream && data.StreamValue) {
      body.resize(static_cast<size_t>(data.StreamValue->size()));
      data.StreamValue->read(body.data(), body.size());
      data.StreamValue->seek(0);
    }
    bodies.push_back(body);
    callEvent(downloadedOnward_, data);
  }
  void Progress(TData& data, uint16_t) {
    mostReceived = std::max<int64_t>(mostReceived, toInteger(data));
    callEvent(progressOnward_, data);
  }

  std::vector<std::string> bodies;
  int64_t mostReceived = 0;

 private:
  TLink downloadedOnward_;
  TLink progressOnward_;
};

// ---- The fixture ----------------------------------------------------------------------

class HostileScan : public schemetest::SchemeFixture, public testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    const HostileCase& c = GetParam();
    platform::CurlSettings bounds;
    bounds.connectTimeout = 1000ms;
    bounds.readTimeout = c.readTimeout;
    bounds.lowSpeedTime = c.lowSpeedTime;
    bounds.maxRedirects = maxRedirects;
    curl = std::make_unique<platform::CurlInternet>(bounds);
    routed = std::make_unique<hostile::RoutedInternet>(*curl);
    SchemeFixture::SetUp();
    server = std::make_unique<hostile::HostileServer>(c.script);
    ASSERT_TRUE(c.unaccepting ? server->startUnaccepting() : server->start()) << "no loopback port";
    routed->route(pageAddress(hostileId), server->url("/?aion=npc_info&id=" + hostileId));
    site.setPage(goodId, demo::renderNpcPage(demo::barePage("Good", {{{goodId, "1 - 2", " - "}}})));
    scheme->Downloader->MemoryLimit = memoryBound;
    if (c.proxyCredentials) {
      scheme->Downloader->ProxyUser = "user";
      scheme->Downloader->ProxyPassword = "secret";
    }
    tap.insertInto(*scheme->Downloader);
    startWindow();
    loadBase("/" + hostileId + "\r\n/" + goodId + "\r\n");
    clickStart();
  }
  platform::Internet& internet() override { return *routed; }

  // The first tick: the hostile page is asked for.
  void askForTheHostilePage() {
    advance(period);
    ASSERT_EQ(mobId(), hostileId);
  }
  void waitForTheStall() {
    ASSERT_TRUE(platform.waitUntil([this] { return GetParam().unaccepting || server->stalling() > 0; }, 20s));
    ASSERT_TRUE(downloaderBusy());
  }
  // Ends a hold that waits for the page to arrive.
  void releaseOnceThePageArrived() {
    if (!GetParam().releaseOnceReceived) return;
    int64_t page = static_cast<int64_t>(hostilePage().size());
    ASSERT_TRUE(platform.waitUntil([&] { return tap.mostReceived >= page; }, 20s));
    server->release();
  }
  // Every connection has ended, and none by the server's own time running out.
  void expectTheClientEndedEveryConnection() {
    auto ended = [this] {
      std::vector<Ending> endings = server->endings();
      return std::count(endings.begin(), endings.end(), Ending::Open) == 0;
    };
    ASSERT_TRUE(platform.waitUntil(ended, 20s));
    for (Ending ending : server->endings()) EXPECT_NE(ending, Ending::TimedOut);
  }
  void expectTheArrival() {
    const std::optional<Arrival>& arrival = GetParam().arrival;
    if (!arrival) {
      EXPECT_EQ(tap.bodies, Lines{}) << "nothing of the hostile page reaches the chain";
      return;
    }
    ASSERT_EQ(tap.bodies.size(), 1u);
    const std::string& body = tap.bodies.front();
    EXPECT_GE(body.size(), arrival->atLeast);
    EXPECT_EQ(body, arrival->body.substr(0, body.size())) << "what arrived, unchanged";
    EXPECT_LE(static_cast<int64_t>(body.size()), memoryBound);
  }
  bool hostileRowsArrive() const {
    const std::optional<Arrival>& arrival = GetParam().arrival;
    return arrival && arrival->atLeast >= hostilePage().size();
  }

  std::unique_ptr<platform::CurlInternet> curl;
  std::unique_ptr<hostile::RoutedInternet> routed;
  std::unique_ptr<hostile::HostileServer> server;
  DownloadTap tap;
};

std::string caseName(const testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

// ---- Every case: the scan goes on -------------------------------------------------

TEST_P(HostileScan, TheBadDownloadEndsByItsBoundAndTheNextLineGivesItsRows) {
  askForTheHostilePage();
  releaseOnceThePageArrived();
  ASSERT_TRUE(waitUntilIdle()) << "the bad download never ended";
  expectTheArrival();
  EXPECT_LE(tap.mostReceived, memoryBound);

  advance(period);
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(mobId(), goodId);
  Lines expected{goodTuple()};
  if (hostileRowsArrive()) expected.insert(expected.begin(), hostileTuple());
  EXPECT_EQ(tuples(), expected);
  EXPECT_EQ(title(), "Good ");
  EXPECT_EQ(site.requestedIds(), Lines{goodId});
  expectTheClientEndedEveryConnection();
  if (GetParam().requests) {
    EXPECT_EQ(server->targets().size(), *GetParam().requests);
  }
  if (GetParam().connections) {
    EXPECT_EQ(server->connections(), *GetParam().connections) << "a refused redirect is not followed";
  }
  if (GetParam().cutOff) {
    ASSERT_GT(server->connections(), 0);
    EXPECT_LT(server->bytesSent() / server->connections(), severalMegabytes / 4) << "the client read on";
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileScan, testing::ValuesIn(allCases()), caseName);

// ---- Stuck downloads: the window keeps serving ------------------------------------

class StuckScan : public HostileScan {};

TEST_P(StuckScan, TypingAndTimersAreServedWhileTheDownloadIsStuck) {
  askForTheHostilePage();
  waitForTheStall();
  int probeTicks = 0;
  std::unique_ptr<platform::Timer> probe = platform.createTimer();
  probe->setTickHandler([&] { ++probeTicks; });
  probe->start(100);

  platform::asHeadless(*scheme->DefaultChanceEdit->edit()).type("0.25");
  platform::asHeadless(*scheme->IntervalEdit->edit()).type("7000");
  advance(1000);
  EXPECT_EQ(probeTicks, 10);
  EXPECT_EQ(scheme->ScanTimer->Interval, 7000);
  EXPECT_TRUE(downloaderBusy()) << "all of it happened while the download was stuck";
  probe->stop();

  releaseOnceThePageArrived();
  ASSERT_TRUE(waitUntilIdle());
  advance(7000);
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(tuples().back(), goodTuple("0.25")) << "the chance typed meanwhile counts";
}

TEST_P(StuckScan, AnAddressTypedMeanwhileIsFetchedAtOnce) {
  askForTheHostilePage();
  waitForTheStall();
  openPage(goodId);
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(tuples(), Lines{goodTuple()});
  EXPECT_EQ(tap.bodies.size(), 1u) << "only the typed page is delivered";
  expectTheClientEndedEveryConnection();
  for (Ending ending : server->endings()) EXPECT_EQ(ending, Ending::PeerClosed);
}

INSTANTIATE_TEST_SUITE_P(Servers, StuckScan, testing::ValuesIn(stallingCases()), caseName);

}  // namespace
