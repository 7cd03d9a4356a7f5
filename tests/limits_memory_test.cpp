// The built lootmine-scan against pages made to cost memory: cells the tuple
// formatter would fill in over and over, and a page too big for the memory
// the process may have. Each costs memory in proportion to its size, or is
// dropped whole, and the rows around it stay.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SanitizerBuild.h"
#include "tests/support/SchemeFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string header = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";

class LimitsMemory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(LOOTMINE_SCAN_PROGRAM)) << LOOTMINE_SCAN_PROGRAM << " is not built";
    char pattern[] = "/tmp/limits_memory_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_TRUE(site.start());
  }
  void TearDown() override { fs::remove_all(folder); }

  childtest::ChildSetUp scanOf(const std::vector<std::string>& ids) {
    std::string base;
    for (const std::string& id : ids) base += "/" + id + "\r\n";
    std::ofstream(folder / "base.txt", std::ios::binary) << base;
    childtest::ChildSetUp setUp;
    setUp.arguments = {
        LOOTMINE_SCAN_PROGRAM, "--site-host",      site.host(), "--interval", "0", "--format", "list", "-o",
        folder / "out.sql",    folder / "base.txt"};
    setUp.errorPath = folder / "stderr";
    return setUp;
  }
  std::string output() const { return childtest::readWholeFile(folder / "out.sql"); }
  std::string errors() const { return childtest::readWholeFile(folder / "stderr"); }

  fs::path folder;
  schemetest::LoopbackSite site;
};

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// 12 KB of page whose one bad row the formatter would turn into a 900 MB
// tuple, at 1.5 GB of memory; refused before formatting, it costs nothing.
TEST_F(LimitsMemory, AmplifyingCellsCostNoMoreThanThePageAndTheGoodRowStays) {
  demo::DropSection rows{
      {"1", "1 - 2", "5 %"},
      {repeated("%2", 300), repeated("%3", 300) + " - 2", std::string(10000, '9') + " %"},
  };
  site.setPage("7", demo::renderNpcPage(demo::barePage("Amplifier", {rows})));
  childtest::ChildProgram scan(scanOf({"7"}));
  childtest::ChildEnd end = scan.wait(60s);

  EXPECT_EQ(end.status, 0) << errors();
  EXPECT_EQ(output(), header + "\n(7, 1, 1,  2, 5),\n");
  EXPECT_NE(errors().find("1 pages, 1 rows, 0 pages without rows, 1 rows rejected"), std::string::npos) << errors();
  constexpr int64_t boundKb = 200 * 1024;
  EXPECT_LT(end.peakResidentKb, boundKb) << "peak resident memory in KB";
}

// A page of 63 MiB, which the downloader keeps, but which the chain cannot
// process in the address space the process may have: the page is dropped
// whole (its row too), the scan goes on, and the rows before and after stay.
// The bulk is a cell: the chain passes the rest of a page on without copying
// it, but rewrites and holds every cell.
TEST_F(LimitsMemory, PageTooBigForTheAddressSpaceIsDroppedAndTheScanGoesOn) {
#ifdef LOOTMINE_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer ends the process where new would throw std::bad_alloc";
#endif
  site.setPage("1", demo::renderNpcPage(demo::barePage("Before", {{{"1", "1 - 2", "5 %"}}})));
  const std::string hugeCell = "2" + std::string(size_t{63} << 20, '0');
  site.setPage("2", demo::renderNpcPage(demo::barePage("Huge", {{{hugeCell, "1 - 2", "6 %"}}})));
  site.setPage("3", demo::renderNpcPage(demo::barePage("After", {{{"3", "3 - 4", "7 %"}}})));
  childtest::ChildSetUp setUp = scanOf({"1", "2", "3"});
  // Room for the program and the 63 MiB the download keeps (the scan gets
  // by in 50 MiB), none for the copies the chain makes of such a cell.
  setUp.addressSpaceLimit = uint64_t{160} << 20;
  childtest::ChildProgram scan(setUp);
  childtest::ChildEnd end = scan.wait(120s);

  EXPECT_EQ(end.status, 3) << "the link failed: " << errors();
  EXPECT_EQ(output(), header + "\n(1, 1, 1,  2, 5),\n(3, 3, 3,  4, 7),\n");
  EXPECT_NE(errors().find("page 2 of 3, 1 rows so far: dropped, too big for memory\n"), std::string::npos) << errors();
  EXPECT_NE(errors().find("2 pages, 2 rows, 0 pages without rows, 0 rows rejected by the row check, 1 pages too big "
                          "for memory\n"),
            std::string::npos)
      << errors();
  EXPECT_NE(errors().find("  line 2, NPC 2: too big for memory\n"), std::string::npos) << errors();
}

}  // namespace
