/*
 * Sets up a whole scheme for one test: a loopback site with the pages the test writes, the curl
 * Internet layer and a window layer that records its boxes. The site starts before the scheme,
 * whose settings need its port, and held pages are let go before the scheme is freed. The site's
 * pages, held ids and request log are shared by the request handler and the test, under one mutex.
 */
#include "tests/support/SchemeFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"

namespace schemetest {

namespace {

constexpr auto downloadTimeout = std::chrono::seconds(20);
constexpr auto heldPageTimeout = std::chrono::seconds(30);

platform::CurlSettings testCurlSettings() {
  platform::CurlSettings settings;
  settings.connectTimeout = std::chrono::milliseconds(5000);
  // 30 s plus 5 s makes 35 s, so that the client does not give up on a held page before the hold
  // itself runs out.
  settings.readTimeout = std::chrono::milliseconds(heldPageTimeout + std::chrono::seconds(5));
  return settings;
}

}  // namespace

// ---- LoopbackSite -----------------------------------------------------------

LoopbackSite::LoopbackSite() {
  server_.get("/", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
}

bool LoopbackSite::start() { return server_.start(); }

std::string LoopbackSite::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

void LoopbackSite::setPage(const std::string& npcId, std::string html) {
  std::lock_guard lock(mutex_);
  pages_[npcId] = std::move(html);
}

void LoopbackSite::holdPage(const std::string& npcId) {
  std::lock_guard lock(mutex_);
  held_.insert(npcId);
}

std::vector<std::string> LoopbackSite::requestedIds() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackSite::answer(const httplib::Request& request, httplib::Response& response) {
  std::string id = request.get_param_value("id");
  std::string page;
  bool found = false;
  bool held = false;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so unknown and held ids appear in the log too.
    requests_.push_back(id);
    auto it = pages_.find(id);
    found = it != pages_.end() && request.get_param_value("aion") == "npc_info";
    if (found) page = it->second;
    held = held_.count(id) > 0;
  }
  // Stalls only after the lock is dropped, or setPage and requestedIds would block for as long as
  // the page is held. The page was copied before, so a setPage during the hold does not change
  // this answer.
  if (held) server_.hold(heldPageTimeout);
  if (!found) {
    response.status = 404;
    return;
  }
  response.set_content(page, "text/html; charset=windows-1251");
}

// ---- LinkTap -------------------------------------------------------------------

void LinkTap::insertInto(TLink& link) {
  // The old target is saved before the link is overwritten; in the other order Pass would call
  // itself without end.
  onward_ = link;
  link = linkTo<&LinkTap::Pass>(*this);
}

void LinkTap::Pass(TData& data, uint16_t) {
  seen.push_back(toText(data).str());
  callEvent(onward_, data);
}

// ---- SchemeFixture ---------------------------------------------------------------

void SchemeFixture::SetUp() {
  // A failure here leaves SetUp with scheme still null; GoogleTest runs TearDown all the same.
  ASSERT_TRUE(site.start()) << "no loopback port for the site";
  curl_ = std::make_unique<platform::CurlInternet>(testCurlSettings());
  scheme =
      std::make_unique<TClassMainForm_1FEA490>(platform, internet(), TSchemeSettings{site.host()}, &hints, &recorder);
}

void SchemeFixture::TearDown() {
  goInert();
  // Comes before the scheme is freed, so that a download still waiting for a held page can finish.
  site.release();
  scheme.reset();
  if (!basePath_.empty()) std::remove(basePath_.c_str());
}

bool SchemeFixture::downloaderBusy() {
  TData busy;
  scheme->Downloader->Busy(busy, 0);
  return toInteger(busy) != 0;
}

bool SchemeFixture::waitUntilIdle() {
  return platform.waitUntil([this] { return !downloaderBusy(); }, downloadTimeout);
}

void SchemeFixture::openPage(const std::string& npcId) {
  TData text = dtString(pageAddress(npcId));
  scheme->UrlEdit->SetText(text, 0);
}

void SchemeFixture::loadBase(const std::string& base) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  // Parameterised tests have slashes in their names, which would read as directories: "Suite/0"
  // and "Case/1" become "Suite_0_Case_1".
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  basePath_ = testing::TempDir() + "lootmine_base_" + name + ".txt";
  {
    // Binary mode keeps the line ends as the test wrote them, and the inner block closes the file
    // before the click below has it read.
    std::ofstream file(basePath_, std::ios::binary | std::ios::trunc);
    file << base;
    ASSERT_TRUE(file.good()) << basePath_;
  }
  std::string path = basePath_;
  platform.setFileDialogHandler(
      [path](const platform::FileDialogRequest&) { return std::optional<std::string>(path); });
  platform::asHeadless(*scheme->OpenButton->button()).click();
  // Removed again so that a later dialog is not answered with this path.
  platform.setFileDialogHandler(nullptr);
}

// A missing header is reported with ADD_FAILURE, since the ASSERT macros cannot be used in a
// function that returns a value; the lines then come back uncut.
std::vector<std::string> SchemeFixture::tuples() const {
  std::vector<std::string> lines = scheme->ResultList->lines();
  if (lines.empty() || lines.front() != scheme::sqlHeader) {
    ADD_FAILURE() << "the list lost its header line";
    return lines;
  }
  lines.erase(lines.begin());
  return lines;
}

// Returns copies, which stay valid when further boxes make the platform's record grow.
std::vector<platform::testing::MessageBoxRecord> SchemeFixture::endNotices() const {
  std::vector<platform::testing::MessageBoxRecord> notices;
  for (const platform::testing::MessageBoxRecord& box : platform.messageBoxes()) {
    if (box.request.text == scheme::endOfScanText) notices.push_back(box);
  }
  return notices;
}

std::string SchemeFixture::pageAddress(const std::string& npcId) const { return npcPagePrefix(site.host()) + npcId; }

}  // namespace schemetest
