// The built lootmine-demo-site against clients that would take it down:
// requests without end, too big or too slow, a swarm of tricklers, a
// thousand idle sockets, a stop while they hang on. It bounds what it takes,
// answers as a small real server does (414, 431, 413, 411, 408), keeps
// serving everyone else and stops within a second.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/RawClient.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rawclient::RawClient;
using rawclient::statusOf;
using Clock = std::chrono::steady_clock;

const std::string pageTarget = "/?aion=npc_info&id=253653";

// The resident memory of a process at its highest, in KB.
int64_t peakResidentKb(pid_t pid) {
  // VmHWM is the kernel's high-water mark, so a peak that has since been freed still counts. The
  // entry exists only while the process does, so ask before the site is stopped. The label has 6
  // characters; stoll skips the blanks after it and stops at the unit.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// Gives each test its own running site, with a folder for its log and standard error, so memory
// peaks and log lines come from that test alone.
class DemoSiteLimits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(LOOTMINE_DEMO_SITE_PROGRAM)) << LOOTMINE_DEMO_SITE_PROGRAM << " is not built";
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/demo_site_limits_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    childtest::ChildSetUp setUp;
    // Port 0 lets the system choose a free port, which the program then reports on standard error.
    setUp.arguments = {LOOTMINE_DEMO_SITE_PROGRAM, "--port", "0", "--log", folder / "log"};
    setUp.errorPath = folder / "stderr";
    site = std::make_unique<childtest::ChildProgram>(setUp);
    const std::string said = "listening on 127.0.0.1:";
    for (auto deadline = Clock::now() + 10s; port == 0 && Clock::now() < deadline;) {
      std::string errors = childtest::readWholeFile(folder / "stderr");
      if (size_t at = errors.find(said); at != std::string::npos && errors.find('\n', at) != std::string::npos)
        port = std::stoi(errors.substr(at + said.size()));
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_GT(port, 0) << childtest::readWholeFile(folder / "stderr");
  }
  void TearDown() override {
    // The child goes before the folder that holds its log and standard error.
    site.reset();
    fs::remove_all(folder);
  }

  // A GET of the worked example's page, as the scan makes it; its status
  // and how long it took.
  std::pair<int, Clock::duration> fetchPage() {
    // The status is 0 when no answer came. The time is taken at the return, so it also covers
    // rendering the expected page and comparing it. The body is compared for any answer, whatever
    // its status.
    auto start = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10s);
    auto result = client.Get(pageTarget);
    int status = result ? result->status : 0;
    if (result) {
      EXPECT_EQ(result->body, demo::renderNpcPage(demo::npcPageFor("253653")));
    }
    return {status, Clock::now() - start};
  }
  std::string log() const { return childtest::readWholeFile(folder / "log"); }

  fs::path folder;
  std::unique_ptr<childtest::ChildProgram> site;
  // Stays 0 until the site has reported its port; the wait in SetUp runs on that.
  int port = 0;
};

// Sends the bytes in pieces until the site answers or stops taking them;
// answers what it said.
std::string sendUntilAnswered(RawClient& client, const std::string& start, const std::string& piece, size_t most) {
  // The start counts towards the limit, which is checked before each piece, so the last piece may
  // go past it by less than its own size. A failed send only ends the sending: the answer may have
  // arrived before the site closed, so it is read in either case.
  bool sending = client.send(start);
  for (size_t sent = start.size(); sending && sent < most && !client.answered(); sent += piece.size())
    sending = client.send(piece);
  return client.receive(5s);
}

TEST_F(DemoSiteLimits, RequestLineWithoutEndIs414AndCostsNoMemory) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  // Up to 256 MB are offered in pieces of 64 KB, four times the memory the site may reach at its
  // peak, so a site that stored the line would pass that bound.
  std::string answer = sendUntilAnswered(client, "GET /", std::string(65536, 'A'), size_t{256} << 20);
  EXPECT_EQ(statusOf(answer), 414) << answer.substr(0, 100);
  EXPECT_LT(peakResidentKb(site->pid()), 64 * 1024) << "the site kept the line";
  // Another client still gets its page after the refusal.
  EXPECT_EQ(fetchPage().first, 200);
  EXPECT_NE(log().find("414 /AAAA"), std::string::npos) << "logged, as far as the target came";
}

TEST_F(DemoSiteLimits, HeadersWithoutEndAre431) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  std::string headers;
  // Each line is short, so it is the headers together that pass the limit, not one of them.
  for (int i = 0; i < 1000; ++i) headers += "X-Filler-" + std::to_string(i) + ": yes\r\n";
  std::string answer = sendUntilAnswered(client, "GET / HTTP/1.1\r\n", headers, size_t{64} << 20);
  EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 100);
}

TEST_F(DemoSiteLimits, OneHeaderLongerThanItsLimitIs431) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  // The same header goes on through all the pieces, as none of them holds a line break.
  std::string answer = sendUntilAnswered(client, "GET / HTTP/1.1\r\nX-Long: ", std::string(4096, 'l'), 1 << 20);
  EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 100);
}

TEST_F(DemoSiteLimits, BodyOf800MegabytesIs413AtOnceAndIsNotKept) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  auto start = Clock::now();
  // Up to 838860800 bytes would be sent, more than the 800000000 announced. An answer within 3 s
  // shows that the announced length is enough for the refusal.
  std::string answer = sendUntilAnswered(client, "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 800000000\r\n\r\n",
                                         std::string(65536, 'b'), size_t{800} << 20);
  EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 100);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_LT(peakResidentKb(site->pid()), 64 * 1024);
}

TEST_F(DemoSiteLimits, ChunkedBodyOfUntoldSizeIs411) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  // Chunk sizes are hexadecimal: 10000 is 65536, so each piece is one whole, well-formed chunk and
  // the body simply never ends.
  std::string answer = sendUntilAnswered(client, "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                                         "10000\r\n" + std::string(65536, 'c') + "\r\n", size_t{64} << 20);
  EXPECT_EQ(statusOf(answer), 411) << answer.substr(0, 100);
}

// A byte every 100 ms: the request is not whole within its 2 s.
TEST_F(DemoSiteLimits, SlowRequestTimesOutWith408) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  auto start = Clock::now();
  // These are 59 bytes, so at 100 ms each the whole request would take almost 6 s.
  std::string request = "GET " + pageTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (char c : request) {
    // Stops at the answer or at a closed connection, since sending on would only add to the time
    // measured below.
    if (!client.send(std::string(1, c)) || client.answered()) break;
    std::this_thread::sleep_for(100ms);
  }
  std::string answer = client.receive(5s);
  EXPECT_EQ(statusOf(answer), 408) << answer.substr(0, 100);
  // The lower bound tells a timeout from a refusal at the first bytes; both bounds leave room
  // around the 2 s for a busy machine.
  EXPECT_GT(Clock::now() - start, 1500ms);
  EXPECT_LT(Clock::now() - start, 4s);
}

TEST_F(DemoSiteLimits, IdleConnectionIsClosedAfterItsTime) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  auto start = Clock::now();
  EXPECT_EQ(client.receive(10s), "") << "closed without a word";
  // The receive would wait up to 10 s, so ending this early shows that the site closed the
  // connection.
  EXPECT_LT(Clock::now() - start, 4s);
}

// Trickling clients, many more than the site has threads, each sending a
// byte of its request now and then; a page asked for meanwhile comes at once.
class Tricklers {
 public:
  // All clients connect and send their first byte before the thread starts; from then on only the
  // thread uses them. Each sends "GEEE..." without a blank or line break, so its request never
  // becomes whole.
  Tricklers(int port, int count) {
    for (int i = 0; i < count; ++i) {
      clients_.push_back(std::make_unique<RawClient>(port));
      clients_.back()->send("G");
    }
    thread_ = std::thread([this] {
      while (!over_) {
        for (auto& client : clients_) client->send("E");
        std::this_thread::sleep_for(200ms);
      }
    });
  }
  // The flag has to be set before the join, or the loop would never end, and the join has to come
  // before the members go, as the thread still uses the clients. It may take a 200 ms pause and
  // one more round of sends.
  ~Tricklers() {
    over_ = true;
    thread_.join();
  }

 private:
  std::vector<std::unique_ptr<RawClient>> clients_;
  // Written by the destroying thread and read by the sending one, hence atomic.
  std::atomic<bool> over_ = false;
  std::thread thread_;
};

TEST_F(DemoSiteLimits, TrickleSwarmDoesNotStarveOtherClients) {
  Tricklers swarm(port, 100);
  // Gives the site time to take in the swarm, so that the fetches meet it already busy.
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < 5; ++i) {
    auto [status, took] = fetchPage();
    EXPECT_EQ(status, 200);
    EXPECT_LT(took, 1s);
  }
}

TEST_F(DemoSiteLimits, ThousandIdleSocketsDoNotSlowARequest) {
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 1000; ++i) idle.push_back(std::make_unique<RawClient>(port));
  // Kept short, because the site closes idle connections after a while and these should still be
  // open during the fetch.
  std::this_thread::sleep_for(200ms);
  auto [status, took] = fetchPage();
  EXPECT_EQ(status, 200);
  EXPECT_LT(took, 1s);
}

TEST_F(DemoSiteLimits, StopsWithinASecondWhileClientsHangOn) {
  // The stop meets two kinds of open connection: requests that never become whole and an answer
  // that nobody reads.
  Tricklers swarm(port, 30);
  RawClient slowReader(port);  // asks for a page and reads none of it
  slowReader.send("GET " + pageTarget + " HTTP/1.1\r\nHost: x\r\n\r\n");
  std::this_thread::sleep_for(300ms);
  auto start = Clock::now();
  ASSERT_TRUE(site->signal(SIGTERM));
  // The wait allows 10 s, so a slow stop still ends and is then reported by the bound of 1 s
  // below.
  EXPECT_EQ(site->wait(10s).status, 0);
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(DemoSiteLimits, HeadOfAPageGivesTheHeadersOfItsGet) {
  httplib::Client client("127.0.0.1", port);
  auto head = client.Head(pageTarget);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->body, "");
  // The length is that of the page a GET would bring, although no body follows.
  EXPECT_EQ(head->get_header_value("Content-Length"),
            std::to_string(demo::renderNpcPage(demo::npcPageFor("253653")).size()));
  EXPECT_EQ(head->get_header_value("Content-Type"), "text/html; charset=windows-1251");
}

TEST_F(DemoSiteLimits, LogWritesControlCharactersOfATargetEscaped) {
  RawClient client(port);
  ASSERT_TRUE(client.connected());
  // The target holds an escape, a bell, a backslash and a byte above ASCII. In the log each
  // becomes \x and two hex digits, while "[2J" is printable and stays. The backslash is escaped
  // too, so a logged \x1b cannot be mistaken for those four characters typed in a target.
  client.send("GET /\x1b[2J\x07\\\xff HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(client.receive(5s)), 404);
  // The log is read only after the program has ended, so its line has been written by then. The
  // exact comparison also relies on SetUp making no request of its own.
  site->signal(SIGTERM);
  site->wait(10s);
  EXPECT_EQ(log(), "404 /\\x1b[2J\\x07\\x5c\\xff\n");
}

// Needs no fixture: the program ends by itself with status 2 instead of serving.
TEST(DemoSiteOptions, NegativePortIsAUsageError) {
  childtest::ChildSetUp setUp;
  setUp.arguments = {LOOTMINE_DEMO_SITE_PROGRAM, "--port", "-1"};
  childtest::ChildProgram site(setUp);
  EXPECT_EQ(site.wait(10s).status, 2);
}

}  // namespace
