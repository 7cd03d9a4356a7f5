/*
 * Sets up and judges runs in which the program's window is closed at varied moments. The site, the
 * Internet layer and the seed are shared by the whole suite; the folder and its base files belong
 * to one test. repeat() writes a base, has a plan made for each run, passes it to the layer's
 * runOnce and compares the lines at the close with completeList(), whose rows match the pages
 * built here.
 */
#include "tests/support/HardeningCloseSuite.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "demo/DemoPages.h"
#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"

namespace hardening {

namespace {

constexpr size_t hugePageFiller = size_t{2} << 20;

// Must mirror the rows of pageWithRows: "1 - 2" and "0.5 %" become 1, 2 and 0.5, so item 7 of NPC
// 3 reads "(3, 7, 1,  2, 0.5),". The two spaces count, as lines are compared exactly.
std::string tupleOf(const std::string& mobId, int itemId) {
  return "(" + mobId + ", " + std::to_string(itemId) + ", 1,  2, 0.5),";
}

std::string pageWithRows(const std::string& mobId, int rows) {
  demo::DropSection section;
  for (int row = 1; row <= rows; ++row) section.push_back({std::to_string(row), "1 - 2", "0.5 %"});
  return demo::renderNpcPage(demo::barePage("Npc " + mobId, {section}));
}

std::string hugePage() {
  std::string page = pageWithRows(hugeId, hugePageRows);
  // The filler is a comment before the body, so it adds 2,097,152 bytes to the download without
  // adding a row.
  page.insert(page.find("<body>"), "<!-- " + std::string(hugePageFiller, 'x') + " -->\r\n");
  return page;
}

long long milliseconds(Clock::duration span) {
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

}  // namespace

StallingSite* CloseSuite::site_ = nullptr;
platform::CurlInternet* CloseSuite::internet_ = nullptr;
uint32_t CloseSuite::seed_ = 0;

void CloseSuite::SetUpTestSuite() {
  site_ = new StallingSite;
  ASSERT_TRUE(site_->start());
  for (int id = 1; id <= 6; ++id) site_->setPage(std::to_string(id), pageWithRows(std::to_string(id), 1));
  site_->setPage(stalledId, pageWithRows(stalledId, 1));
  site_->stallPage(stalledId);
  site_->setPage(hugeId, hugePage());
  internet_ = new platform::CurlInternet;
  seed_ = timingSeed();
}

void CloseSuite::TearDownTestSuite() {
  // The Internet layer goes before the site it talks to, in the reverse order of creation.
  delete internet_;
  internet_ = nullptr;
  delete site_;
  site_ = nullptr;
}

void CloseSuite::SetUp() {
  ASSERT_NE(site_, nullptr);
  char pattern[] = "/tmp/lootmine_close_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  folder_ = pattern;
}

void CloseSuite::TearDown() {
  // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void CloseSuite::expectCleanEnd(const CloseRun& run) {
  EXPECT_TRUE(run.record().closed);
  // A copy, since it is reversed: objects must be destroyed in exactly the opposite order of their
  // creation.
  Lines creations = run.lifecycle().creations;
  std::reverse(creations.begin(), creations.end());
  EXPECT_EQ(run.lifecycle().destructions, creations);
  EXPECT_EQ(ClassMainForm_1FEA490, nullptr);
  // Together with the null form pointer above, this checks that no global state is left for the
  // next run.
  EXPECT_FALSE(isLive());
  // With 5 requests at the close, 6 at the end pass and 7 fail.
  EXPECT_LE(run.record().requestsAtEnd - run.record().requestsAtClose, 1u)
      << "only a request already on its way may reach the site after the close";
}

CloseSuite::Summary CloseSuite::repeat(int runs, const Lines& ids, const PlanMaker& makePlan) {
  std::string base = baseOf(ids);
  Lines complete = completeList(ids);
  Summary summary;
  // HasFailure also sees failures from runOnce, so the trace of the failing run, with its seed and
  // number, is the last one.
  for (int number = 0; number < runs && !HasFailure(); ++number) {
    std::string what = "seed " + std::to_string(seed_) + " run " + std::to_string(number);
    SCOPED_TRACE(what);
    // The generator depends on the seed and the run number alone, so one run's timing choices can
    // be made again without the runs before it.
    std::mt19937 random = runRandom(seed_, number);
    ClosePlan plan = makePlan(random);
    // Set after makePlan, so a base path chosen by the plan maker is overwritten; all the runs
    // share one base file.
    plan.basePath = base;
    CloseRecord record = runOnce(plan, what);
    // The header line must be there even at the earliest close, so an empty list is a failure
    // although it is a prefix of everything.
    EXPECT_TRUE(isPrefix(record.linesAtClose, complete) && !record.linesAtClose.empty())
        << record.linesAtClose.size() << " lines at the close: not how a complete run begins";
    ++summary.runs;
    summary.downloading += record.downloadingAtClose ? 1 : 0;
    // Given the prefix check, fewer lines than the complete list means the close came early.
    summary.unfinished += record.linesAtClose.size() < complete.size() ? 1 : 0;
    summary.longest = std::max(summary.longest, record.runTime);
  }
  std::printf("%d runs, %d closed during a download, %d before the list was complete, longest %lld ms\n", summary.runs,
              summary.downloading, summary.unfinished, milliseconds(summary.longest));
  return summary;
}

void CloseSuite::expectCloseInsideNoticeOrDialogChangesNothing() {
  for (bool inNotice : {true, false}) {
    SCOPED_TRACE(inNotice ? "start-up notice" : "open dialog");
    ClosePlan plan;
    plan.basePath = baseOf({"1", "2"});
    plan.period = "10";
    plan.closeInStartUpNotice = inNotice;
    plan.closeInOpenDialog = !inNotice;
    plan.boxLoop = std::chrono::milliseconds(20);
    CloseRecord record = runOnce(plan, inNotice ? "closed in the start-up notice" : "closed in the open dialog");
    // The list of no ids is the header alone, so a single row would show that a scan had started.
    EXPECT_EQ(record.linesAtClose, completeList({}));
    // Stricter than expectCleanEnd, which allows one late request: here no download should be on
    // its way.
    EXPECT_EQ(record.requestsAtEnd, record.requestsAtClose);
  }
}

std::string CloseSuite::baseOf(const Lines& ids) {
  // The counter gives each base of a test its own name, so a later call does not overwrite an
  // earlier file.
  std::string path = folder_ + "/base" + std::to_string(bases_++);
  std::ofstream file(path, std::ios::binary);
  for (const std::string& id : ids) file << "/" << id << "\r\n";
  EXPECT_TRUE(file.good()) << path;
  return path;
}

Lines CloseSuite::completeList(const Lines& ids) {
  Lines lines{scheme::sqlHeader};
  for (const std::string& id : ids) {
    // Ids 1 and 900 give 1 + 1 + 400 = 402 lines. The stalled page counts with its one row
    // although it never answers, so a run over it remains unfinished.
    int rows = id == hugeId ? hugePageRows : 1;
    for (int row = 1; row <= rows; ++row) lines.push_back(tupleOf(id, row));
  }
  return lines;
}

std::string CloseSuite::anyPeriod(std::mt19937& random) {
  const char* periods[] = {"0", "10", "25"};
  return periods[std::uniform_int_distribution<int>(0, 2)(random)];
}

std::chrono::microseconds CloseSuite::anyTimeUpTo(std::mt19937& random, std::chrono::milliseconds longest) {
  using std::chrono::microseconds;
  // Drawn in microseconds with both ends included: 5 ms gives 0 to 5000, so closes can fall
  // between whole milliseconds.
  return microseconds(std::uniform_int_distribution<int64_t>(0, microseconds(longest).count())(random));
}

std::chrono::milliseconds CloseSuite::anyBoxLoop(std::mt19937& random) {
  if (std::bernoulli_distribution(0.5)(random)) return std::chrono::milliseconds{0};
  return std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 30)(random));
}

}  // namespace hardening
