// The page downloader on a scripted Internet layer, in the caller's thread:
// the exact reads and outputs, the data inputs and their rules, the range
// header, proxy authentication, the targets and the failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "download/hiHTTP_Get.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/DownloadProbe.h"
#include "tests/support/FakeInternet.h"

namespace {

using downloadprobe::OutputRecorder;
using downloadprobe::ValueSource;
using fakenet::FakeAnswer;
using fakenet::FakeInternet;
using Lines = std::vector<std::string>;

// Pins down how the downloader uses the Internet layer, with a fake that plays back scripted
// answers and writes a journal of the calls made to it. A test sets the answers, links or
// properties, calls download, and compares two records: the fake's journal for what was asked, and
// the recorder's events and body for what came out. Everything runs in the caller's thread, so
// both are complete when Download returns. Where one test downloads several times, the fake is
// reset in between, while links and properties stay until they are changed.
const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const std::string pageUrl = "http://db.example/?aion=npc_info&id=253653";

std::string bytes(size_t count, char fill = 'x') { return std::string(count, fill); }

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    goLive();
    downloader.RunInCaller = true;
    // Gives the tests an address without a link; those about the address itself replace it.
    downloader.Url = pageUrl;
    recorder.attach(downloader);
  }
  void TearDown() override { goInert(); }

  // With NULL coming in, there is no stored value to stand in for a missing link or an empty
  // property.
  void download(TData value = dtNull()) { downloader.Download(value, 0); }
  // The journal without the calls every download makes.
  Lines reads() const {
    Lines only;
    for (const std::string& entry : internet.journal())
      if (entry.starts_with("read ")) only.push_back(entry);
    return only;
  }
  std::string openedWith() const {
    // Gives the first request opened, with its extra headers in brackets, or an empty string if
    // none was.
    for (const std::string& entry : internet.journal())
      if (entry.starts_with("openUrl ")) return entry;
    return "";
  }

  platform::HeadlessPlatform ui{platform::HeadlessPlatform::Clock::Manual};
  FakeInternet internet;
  THIHTTP_Get downloader{ui, internet};
  OutputRecorder recorder;
};

TEST_F(HttpGetTest, ReportsEveryReadThenTheBodyThenTheEnd) {
  struct Case {
    const char* name;
    FakeAnswer answer;
    Lines events;
    size_t bodySize;
  };
  // A body of 1025 + 300 bytes gives the totals 1025 and 1325, then 1325 again for the empty read
  // that ends it. A read that fails is reported just like that empty read: the total is repeated
  // and the bytes that came before are still delivered.
  const Case cases[] = {
      {"1025 + 300",
       {200, {bytes(1025), bytes(300)}},
       {"Progress 1025", "Progress 1325", "Progress 1325", "Downloaded 1325 at 0", "Finished NULL"},
       1325},
      {"empty body", {200, {}}, {"Progress 0", "Downloaded 0 at 0", "Finished NULL"}, 0},
      {"read failing midway",
       {200, {bytes(1025)}, true},
       {"Progress 1025", "Progress 1025", "Downloaded 1025 at 0", "Finished NULL"},
       1025},
      {"short reads",
       {200, {"ab", "c"}},
       {"Progress 2", "Progress 3", "Progress 3", "Downloaded 3 at 0", "Finished NULL"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake and the recorder keep separate records, so both are emptied before each case.
    internet.reset();
    internet.answers = {c.answer};
    recorder.events.clear();
    download();
    EXPECT_EQ(recorder.events, c.events);
    EXPECT_EQ(recorder.body.size(), c.bodySize);
    // Each read asks for the full 1025 bytes, however little the one before it returned.
    for (const std::string& read : reads()) EXPECT_TRUE(read.starts_with("read 1025 -> ")) << read;
  }
}

TEST_F(HttpGetTest, MakesTheCallsInOrderAndClosesEverything) {
  internet.answers = {{200, {"page"}}};
  download();
  // The status is asked for before the first read, and the request is closed before the session it
  // came from.
  EXPECT_EQ(internet.journal(), (Lines{"open " + userAgent, "openUrl " + pageUrl + " []", "status", "read 1025 -> 4",
                                       "read 1025 -> 0", "closeRequest", "closeSession"}));
  EXPECT_EQ(recorder.body, "page");
}

TEST_F(HttpGetTest, DeliversTheBodyOfAnErrorStatus) {
  internet.answers = {{404, {"no such npc"}}};
  download();
  EXPECT_EQ(recorder.events.back(), "Finished NULL");
  EXPECT_EQ(recorder.body, "no such npc");
}

TEST_F(HttpGetTest, WithoutAnInternetHandleOnlyFinishedFiresAndOnlyProxyIsRead) {
  internet.failOpen = true;
  // Each source counts its pulls, which shows how far the download got before it gave up.
  ValueSource proxy(dtString("")), url(dtString(pageUrl)), fileName(dtString(""));
  downloader.dataIn.Proxy = linkTo<&ValueSource::Value>(proxy);
  downloader.dataIn.Url = linkTo<&ValueSource::Value>(url);
  downloader.dataIn.FileName = linkTo<&ValueSource::Value>(fileName);
  download();
  EXPECT_EQ(recorder.events, Lines{"Finished NULL"});
  // Proxy is pulled even though no session opens; Url and FileName are left alone until there is
  // one.
  EXPECT_EQ(proxy.pulls, 1);
  EXPECT_EQ(url.pulls, 0);
  EXPECT_EQ(fileName.pulls, 0);
}

TEST_F(HttpGetTest, WithoutARequestOnlyFinishedFiresAndFileNameIsNotRead) {
  internet.failOpenUrl = true;
  ValueSource fileName(dtString(""));
  downloader.dataIn.FileName = linkTo<&ValueSource::Value>(fileName);
  download();
  EXPECT_EQ(recorder.events, Lines{"Finished NULL"});
  EXPECT_EQ(fileName.pulls, 0);
  // The session did open, so it is closed even though no request came of it.
  EXPECT_EQ(internet.journal().back(), "closeSession");
}

TEST_F(HttpGetTest, BuildsTheRangeHeaderFromPositionAndSize) {
  struct Case {
    const char* name;
    std::string url;                        // the Url property
    TData incoming;                         // the value that comes with Download
    std::optional<int32_t> position, size;  // linked sources when given
    int32_t sizeProperty;
    std::string opened;
  };
  // The range runs from the position to position + size, both inclusive: 100 and 50 give 100-150,
  // and a size of 0 gives a single byte. The sum is taken in 32 bits, so 2147483647 + 1 becomes
  // -2147483648. An incoming value that does not begin with a number gives no position, and then
  // no Range header is sent.
  const Case cases[] = {
      {"address from the field, as in the scheme", pageUrl, dtString(pageUrl), {}, {}, 0, "openUrl " + pageUrl + " []"},
      {"an address that begins with digits",
       pageUrl,
       dtString("12345"),
       {},
       {},
       0,
       "openUrl " + pageUrl + " [Range: bytes=12345-12345]"},
      {"position and size linked", pageUrl, dtNull(), 100, 50, 0, "openUrl " + pageUrl + " [Range: bytes=100-150]"},
      {"a single byte", pageUrl, dtNull(), 100, 0, 0, "openUrl " + pageUrl + " [Range: bytes=100-100]"},
      {"size from the property", pageUrl, dtInteger(10), {}, {}, 5, "openUrl " + pageUrl + " [Range: bytes=10-15]"},
      {"a negative position counts", pageUrl, dtInteger(-5), {}, {}, 0, "openUrl " + pageUrl + " [Range: bytes=-5--5]"},
      {"the sum wraps", pageUrl, dtNull(), 2147483647, 1, 0,
       "openUrl " + pageUrl + " [Range: bytes=2147483647--2147483648]"},
      {"the incoming value is the address", "", dtString(pageUrl), {}, {}, 0, "openUrl " + pageUrl + " []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    internet.reset();
    // Both sources exist in every case, holding 0 when the case gives no value, but they are
    // linked only when it does.
    ValueSource position(dtInteger(c.position.value_or(0))), size(dtInteger(c.size.value_or(0)));
    // The same downloader serves all cases, so a link left from the case before has to be replaced
    // with an empty one.
    downloader.dataIn.Position = c.position ? linkTo<&ValueSource::Value>(position) : TLink{};
    downloader.dataIn.Size = c.size ? linkTo<&ValueSource::Value>(size) : TLink{};
    downloader.Url = c.url;
    downloader.Size = c.sizeProperty;
    // A copy, so that the table stays as it is and the kind can be compared after the call.
    TData incoming = c.incoming;
    downloader.Download(incoming, 0);
    EXPECT_EQ(openedWith(), c.opened);
    EXPECT_EQ(incoming.kind(), c.incoming.kind());  // Download does not consume it
  }
}

TEST_F(HttpGetTest, TheStoredValueFeedsUrlPositionSizeAndFileNameInTurn) {
  // Every property empty: each read takes the stored value and consumes it,
  // so only Url sees the address and the rest see NULL.
  downloader.Url = "";
  internet.answers = {{200, {"page"}}};
  download(dtString(pageUrl));
  // The empty brackets show that Position found nothing left: the address was used up by Url, and
  // no range was asked for.
  EXPECT_EQ(openedWith(), "openUrl " + pageUrl + " []");
  EXPECT_EQ(recorder.events.back(), "Finished NULL");
  EXPECT_EQ(recorder.body, "page");  // FileName saw NULL: the body went to memory
}

TEST_F(HttpGetTest, SetsTheProxyFromTheLinkOrThePropertyOnly) {
  internet.answers = {{200, {}}};
  download(dtString("proxy:1"));
  Lines journal = internet.journal();
  // The incoming value stands in for other inputs but never for the proxy, even when Proxy has
  // neither a link nor a property.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "setProxy proxy:1"), 0);

  internet.reset();
  downloader.Proxy = "proxy:8080";
  download();
  // Entry 0 is the opening of the session, so the proxy is set right after it and before the
  // request is opened.
  EXPECT_EQ(internet.journal()[1], "setProxy proxy:8080");

  internet.reset();
  ValueSource linked(dtString("linked:3128"));
  // The property still holds "proxy:8080" here, which shows that a link goes before it.
  downloader.dataIn.Proxy = linkTo<&ValueSource::Value>(linked);
  download();
  EXPECT_EQ(internet.journal()[1], "setProxy linked:3128");
}

TEST_F(HttpGetTest, AnswersAProxysDemandWithBasicCredentials) {
  // Both bodies are 1029 bytes long but filled with different letters, so a mix of the two would
  // show in the body, and a total counting both would reach 2058.
  internet.answers = {{407, {bytes(1025, 'a'), "auth"}}, {200, {bytes(1025, 'p'), "page"}}};
  ValueSource user(dtString("user")), password(dtString("pass"));
  downloader.dataIn.ProxyUser = linkTo<&ValueSource::Value>(user);
  downloader.dataIn.ProxyPassword = linkTo<&ValueSource::Value>(password);
  download();
  // The refused answer is read to its end before the request is sent again, and the second attempt
  // uses the same request and session.
  EXPECT_EQ(internet.journal(),
            (Lines{"open " + userAgent, "openUrl " + pageUrl + " []", "status", "read 1025 -> 1025", "read 1025 -> 4",
                   "read 1025 -> 0", "sendAgain [Proxy-Authorization: Basic dXNlcjpwYXNz\r\n]", "read 1025 -> 1025",
                   "read 1025 -> 4", "read 1025 -> 0", "closeRequest", "closeSession"}));
  // Progress counts from zero for the second answer; the 1029 bytes of the first are never
  // reported.
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 1025", "Progress 1029", "Progress 1029", "Downloaded 1029 at 0", "Finished NULL"}));
  EXPECT_EQ(recorder.body, bytes(1025, 'p') + "page");
  EXPECT_EQ(user.pulls, 1);
  EXPECT_EQ(password.pulls, 1);
}

TEST_F(HttpGetTest, DeliversTheProxysAnswerWithoutBothCredentials) {
  for (auto [user, password] : {std::pair{"user", ""}, std::pair{"", "pass"}}) {
    internet.reset();
    // The second answer is there as a trap: if the request were sent again with half the
    // credentials, "page" would be delivered.
    internet.answers = {{407, {"auth please"}}, {200, {"page"}}};
    downloader.ProxyUser = user;
    downloader.ProxyPassword = password;
    download();
    EXPECT_EQ(recorder.body, "auth please");
    for (const std::string& entry : internet.journal()) EXPECT_FALSE(entry.starts_with("sendAgain")) << entry;
  }
}

TEST_F(HttpGetTest, ReadsTheCredentialsOnlyWhenTheProxyAsks) {
  ValueSource user(dtString("user"));
  downloader.dataIn.ProxyUser = linkTo<&ValueSource::Value>(user);
  internet.answers = {{200, {"page"}}};
  download();
  // An answer other than 407 leaves the credentials unread, even though one is linked.
  EXPECT_EQ(user.pulls, 0);
}

TEST_F(HttpGetTest, ReadsThe407BodyAsAFailedRequestWhenSendingAgainFails) {
  internet.answers = {{407, {"auth"}}};  // no second answer: the new request breaks
  downloader.ProxyUser = "user";
  downloader.ProxyPassword = "pass";
  download();
  // The 407 body was already read before the second attempt, and the broken request yields nothing
  // more. The download therefore ends like one with an empty body instead of delivering "auth".
  EXPECT_EQ(recorder.events, (Lines{"Progress 0", "Downloaded 0 at 0", "Finished NULL"}));
}

TEST_F(HttpGetTest, StopsKeepingTheBodyInMemoryAtTheLimit) {
  // Two reads make 2050 bytes and fit; a third would make 3075. That block is dropped whole and
  // not cut to the 50 bytes that remain, and the total of 2050 is reported once more.
  downloader.MemoryLimit = 2100;
  internet.answers = {{200, {bytes(1025), bytes(1025), bytes(1025), bytes(1025)}}};
  download();
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 1025", "Progress 2050", "Progress 2050", "Downloaded 2050 at 0", "Finished NULL"}));
  // Stopping early still closes the session, although the body was not read to its end.
  EXPECT_EQ(internet.journal().back(), "closeSession");
}

TEST_F(HttpGetTest, WritesTheBodyToTheFileNamed) {
  auto path = std::filesystem::path(::testing::TempDir()) / "download_http_get_test.html";
  {
    std::ofstream old(path, std::ios::binary);
    // Longer than the 1029 new bytes, so the comparison below fails if the old content is not cut
    // off.
    old << bytes(5000, 'o');
  }
  downloader.FileName = path.string();
  internet.answers = {{200, {bytes(1025, 'n'), "tail"}}};
  download();
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 1025", "Progress 1029", "Progress 1029", "Downloaded NULL", "Finished NULL"}));
  std::ifstream file(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, bytes(1025, 'n') + "tail");
  std::filesystem::remove(path);
}

TEST_F(HttpGetTest, AFileThatCannotBeOpenedTakesNothingAndSaysNothing) {
  // A directory cannot be opened for writing as a file, so the download has a target that takes no
  // bytes.
  downloader.FileName = ::testing::TempDir();  // a directory
  internet.answers = {{200, {"page"}}};
  download();
  // The outputs are the same as for a file written properly: the scheme gets no sign here that the
  // bytes went nowhere.
  EXPECT_EQ(recorder.events, (Lines{"Progress 4", "Progress 4", "Downloaded NULL", "Finished NULL"}));
}

TEST_F(HttpGetTest, IsBusyFromDownloadUntilItsFinished) {
  TData busy;
  downloader.Busy(busy, 0);
  EXPECT_EQ(busy.IntValue, 0);
  Lines seen;
  recorder.onEvent = [&](const std::string& line) {
    TData now;
    downloader.Busy(now, 0);
    // Keeps only the event's first word and adds the value of Busy at that moment, so "Progress 4"
    // becomes "Progress 1".
    seen.push_back(line.substr(0, line.find(' ')) + " " + std::to_string(now.IntValue));
  };
  internet.answers = {{200, {"page"}}};
  download();
  // Busy has already dropped to 0 when Finished fires, so a handler of Finished sees the
  // downloader as idle.
  EXPECT_EQ(seen, (Lines{"Progress 1", "Progress 1", "Downloaded 1", "Finished 0"}));
  downloader.Busy(busy, 0);
  // The output must be a real integer 0, and not just some other kind of value whose integer part
  // happens to be 0.
  EXPECT_EQ(busy.kind(), data_int);
  EXPECT_EQ(busy.IntValue, 0);
}

TEST_F(HttpGetTest, ANewDownloadFromInsideAnOutputSupersedesTheRunningOne) {
  // Both downloads are played this same answer, which is why "Progress 5" appears twice in the
  // events.
  internet.answers = {{200, {"first", "more"}}};
  bool again = true;
  recorder.onEvent = [&](const std::string& line) {
    if (line == "Progress 5" && again) {
      // Cleared before the inner download starts, because that one fires "Progress 5" as well and
      // would otherwise start another without end.
      again = false;
      downloader.Url = "http://db.example/second";
      // Runs to its own Finished inside the outer download's Progress handler; only then does the
      // outer one go on and find itself superseded.
      download();
    }
  };
  download();
  // The inner download runs whole; the outer one fires nothing after it.
  EXPECT_EQ(recorder.events,
            (Lines{"Progress 5", "Progress 5", "Progress 9", "Progress 9", "Downloaded 9 at 0", "Finished NULL"}));
  Lines journal = internet.journal();
  // Only the outer request is aborted, but both sessions are closed, so superseding a download
  // leaves no handle open.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "abort"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "closeSession"), 2);
}

}  // namespace
