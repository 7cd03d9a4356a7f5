// Bad files and bad typing, through the whole scheme on the headless layer
// against the loopback site: base files of garbage, of 100 MB, with odd line
// ends or gone by the time they are read, and period and address texts no one
// means to type. Each ends in a defined state, and the lines the result list
// held before stay, in order.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "platform/headless/HeadlessCast.h"
#include "scheme/SchemeTexts.h"
#include "tests/support/SanitizerBuild.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int64_t defaultPeriod = 6000;

// The tuple of the loopback page of id: one row, item id, counts 1 - 2, a
// dash chance that takes the default "0.001".
std::string tupleOf(const std::string& id) { return "(" + id + ", " + id + ", 1,  2, 0.001),"; }

std::string pageOf(const std::string& id) {
  return demo::renderNpcPage(demo::barePage("Npc " + id, {{{"5", "1 - 2", " - "}}}));
}

class HardeningInput : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    for (const char* id : {"101", "102", "103", "104"}) {
      site.setPage(id, demo::renderNpcPage(demo::barePage(std::string("Npc ") + id, {{{id, "1 - 2", " - "}}})));
    }
    char pattern[] = "/tmp/lootmine_hardening_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    startWindow();
    // A result the bad input must leave alone.
    openPage("104");
    ASSERT_TRUE(waitUntilIdle());
    kept_ = scheme->ResultList->lines();
    ASSERT_EQ(kept_, (Lines{scheme::sqlHeader, tupleOf("104")}));
    requestsBefore_ = site.requestedIds().size();
  }

  void TearDown() override {
    SchemeFixture::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string pathOf(const std::string& name) const { return folder_ + "/" + name; }

  static void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
  }

  // OpenButton, then the dialog: beforeAnswer runs while the dialog is open,
  // then the dialog answers path.
  void chooseBase(const std::string& path, const std::function<void()>& beforeAnswer = nullptr) {
    platform.setFileDialogHandler([&](const platform::FileDialogRequest&) {
      if (beforeAnswer) beforeAnswer();
      return std::optional<std::string>(path);
    });
    platform::asHeadless(*scheme->OpenButton->button()).click();
    platform.setFileDialogHandler(nullptr);
  }

  // A scan of ticks periods: each tick's page processed before the next.
  void scan(int ticks, int64_t period = defaultPeriod) {
    clickStart();
    for (int tick = 0; tick < ticks; ++tick) {
      advance(period);
      ASSERT_TRUE(waitUntilIdle());
    }
  }

  // The ids the site was asked for since SetUp.
  Lines newRequests() const {
    Lines all = site.requestedIds();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(requestsBefore_), all.end());
  }

  // The list holds what it held before, in order, then added.
  void expectListKeptThen(const Lines& added) {
    Lines expected = kept_;
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(scheme->ResultList->lines(), expected);
  }

  std::string folder_;
  Lines kept_;
  size_t requestsBefore_ = 0;
};

// ---- Base files ---------------------------------------------------------------

struct BaseCase {
  const char* name;
  std::string bytes;
  Lines lines;      // what LinkList holds afterwards
  Lines requested;  // the ids the scan asks the site for, in order
};

const std::string megabyteId(1 << 20, '7');

const BaseCase baseCases[] = {
    {"ZeroBytes", std::string("/101\0tail\r\n/102\r\n\0/103\r\n", 25), {"/101", "/102"}, {"101", "102"}},
    // The mark's bytes stay before the first "/", so that line is no page
    // address at all and the download cannot open it.
    {"ByteOrderMark", "\xef\xbb\xbf/101\r\n/102\r\n", {"\xef\xbb\xbf/101", "/102"}, {"102"}},
    {"CrOnly", "/101\r/102\r/103", {"/101", "/102", "/103"}, {"101", "102", "103"}},
    // One line holding line feeds: an address with control characters in it
    // is refused before anything is sent.
    {"LfOnly", "/101\n/102\n/103\n", {"/101\n/102\n/103\n"}, {}},
    {"MixedLineEnds",
     "/101\r\n/102\r/103\n/104\r\n\r\n/101",
     {"/101", "/102", "/103\n/104", "", "/101"},
     {"101", "102", "101"}},
    // The server refuses an address of a megabyte before any page is looked up.
    {"MegabyteLine", "/101\r\n/" + megabyteId + "\r\n/102", {"/101", "/" + megabyteId, "/102"}, {"101", "102"}},
};

class HardeningBaseFile : public HardeningInput, public testing::WithParamInterface<BaseCase> {};

TEST_P(HardeningBaseFile, ScanWalksEveryLineAndEndsWithTheNotice) {
  const BaseCase& base = GetParam();
  std::string path = pathOf("base");
  writeFile(path, base.bytes);
  chooseBase(path);
  ASSERT_EQ(scheme->LinkList->lines(), base.lines);

  scan(static_cast<int>(base.lines.size()));
  EXPECT_EQ(newRequests(), base.requested);
  Lines tuples;
  for (const std::string& id : base.requested) tuples.push_back(tupleOf(id));
  expectListKeptThen(tuples);
  EXPECT_EQ(endNotices().size(), 1u);
  EXPECT_FALSE(scheme->ScanTimer->running());
}

INSTANTIATE_TEST_SUITE_P(Bytes, HardeningBaseFile, testing::ValuesIn(baseCases),
                         [](const testing::TestParamInfo<BaseCase>& info) { return info.param.name; });

// Random bytes between a first and a last real link: every line is requested
// or refused, none stops the scan, and only the real pages give tuples.
TEST_F(HardeningInput, BinaryGarbageBaseIsWalkedToItsEnd) {
  const unsigned seed = 20261222;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(1, 255);  // zero bytes have a case of their own
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(byte(random));
  std::string path = pathOf("garbage");
  writeFile(path, "/101\r" + garbage + "\r/102\r\n");
  chooseBase(path);
  const Lines& lines = scheme->LinkList->lines();
  ASSERT_GT(lines.size(), 100u);
  ASSERT_EQ(lines.front(), "/101");
  ASSERT_EQ(lines.back(), "/102");

  scan(static_cast<int>(lines.size()));
  Lines requested = newRequests();
  ASSERT_FALSE(requested.empty());
  EXPECT_EQ(requested.front(), "101");
  EXPECT_EQ(requested.back(), "102");
  expectListKeptThen({tupleOf("101"), tupleOf("102")});
  EXPECT_EQ(endNotices().size(), 1u);
}

TEST_F(HardeningInput, HundredMegabyteBaseLoadsWholeAndItsFirstLinesAreScanned) {
  constexpr size_t fileSize = size_t{100} << 20;
  const std::string filler = "/1000000\r\n";
  std::string bytes = "/101\r\n/102\r\n";
  size_t lineCount = 2;
  bytes.reserve(fileSize);
  while (bytes.size() + filler.size() <= fileSize) {
    bytes += filler;
    ++lineCount;
  }
  std::string path = pathOf("big");
  writeFile(path, bytes);
  bytes = std::string();
  chooseBase(path);
  std::filesystem::remove(path);
  ASSERT_EQ(scheme->LinkList->lines().size(), lineCount);

  scan(2);
  EXPECT_EQ(newRequests(), (Lines{"101", "102"}));
  expectListKeptThen({tupleOf("101"), tupleOf("102")});
  EXPECT_TRUE(scheme->ScanTimer->running());
  EXPECT_EQ(scheme->ScanTimer->remaining(), static_cast<int>(lineCount) - 2);
}

// A file bigger than any memory (sparse, so the disk holds nothing): it
// cannot be read whole, so it is no base, and the lines stay.
TEST_F(HardeningInput, BaseBiggerThanMemoryLeavesTheLines) {
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  int mode = 0;
  if (overcommit >> mode && mode == 1) GTEST_SKIP() << "memory is promised whatever is asked; the read would run out";
#ifdef LOOTMINE_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer ends the process where new would throw std::bad_alloc";
#endif
  std::string first = pathOf("first");
  writeFile(first, "/101\r\n/102\r\n");
  chooseBase(first);
  std::string huge = pathOf("huge");
  writeFile(huge, "/103\r\n");
  std::filesystem::resize_file(huge, std::uintmax_t{2} << 40);
  chooseBase(huge);
  ASSERT_EQ(scheme->LinkList->lines(), (Lines{"/101", "/102"}));

  scan(2);
  EXPECT_EQ(newRequests(), (Lines{"101", "102"}));
  expectListKeptThen({tupleOf("101"), tupleOf("102")});
}

// ---- A base that is gone by the time it is read ---------------------------------

struct VanishCase {
  const char* name;
  std::function<void(const std::string& path)> change;  // done while the dialog is open
};

const VanishCase vanishCases[] = {
    {"Deleted", [](const std::string& path) { std::filesystem::remove(path); }},
    {"LosesReadPermission", [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0), 0); }},
    // Root reads a file whatever its mode, but no one reads a folder as a file.
    {"BecomesAFolder",
     [](const std::string& path) {
       std::filesystem::remove(path);
       std::filesystem::create_directory(path);
     }},
    // A pipe would block a reader until a writer comes; none ever does.
    {"BecomesAPipe",
     [](const std::string& path) {
       std::filesystem::remove(path);
       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
     }},
};

class HardeningVanishingBase : public HardeningInput, public testing::WithParamInterface<VanishCase> {};

TEST_P(HardeningVanishingBase, OldLinesStayAndAreScanned) {
  std::string first = pathOf("first");
  writeFile(first, "/101\r\n/102\r\n");
  chooseBase(first);
  std::string second = pathOf("second");
  writeFile(second, "/103\r\n");
  chooseBase(second, [&] { GetParam().change(second); });
  if (std::filesystem::is_regular_file(second) && ::access(second.c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this process reads files whatever their mode";
  }
  ASSERT_EQ(scheme->LinkList->lines(), (Lines{"/101", "/102"}));

  scan(2);
  EXPECT_EQ(newRequests(), (Lines{"101", "102"}));
  expectListKeptThen({tupleOf("101"), tupleOf("102")});
  EXPECT_EQ(endNotices().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, HardeningVanishingBase, testing::ValuesIn(vanishCases),
                         [](const testing::TestParamInfo<VanishCase>& info) { return info.param.name; });

// ---- Period texts --------------------------------------------------------------

struct PeriodCase {
  const char* name;
  const char* typed;
  int interval;       // what the timer takes from the text
  int64_t tickEvery;  // the period the platform timer runs at
};

const PeriodCase periodCases[] = {
    {"Empty", "", 0, platform::shortestTimerPeriodMs},
    {"MinusOne", "-1", -1, platform::longestTimerPeriodMs},
    {"Zero", "0", 0, platform::shortestTimerPeriodMs},
    // Text-to-integer wraps at 32 bits: 99999999999 - 23 * 2^32.
    {"BeyondThirtyTwoBits", "99999999999", 1215752191, 1215752191},
    {"Letters", "abc", 0, platform::shortestTimerPeriodMs},
};

class HardeningPeriod : public HardeningInput, public testing::WithParamInterface<PeriodCase> {};

// Every tick comes exactly one period after the last, never sooner: a period
// of 0 would otherwise spin the loop.
TEST_P(HardeningPeriod, TimerTakesTheTextAsAPeriodAndTheScanCompletes) {
  const PeriodCase& period = GetParam();
  std::string path = pathOf("base");
  writeFile(path, "/101\r\n/102\r\n");
  chooseBase(path);
  platform::asHeadless(*scheme->IntervalEdit->edit()).type(period.typed);
  EXPECT_EQ(scheme->ScanTimer->Interval, period.interval);

  clickStart();
  for (const char* id : {"101", "102"}) {
    advance(period.tickEvery - 1);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(newRequests().size(), id == std::string("101") ? 0u : 1u) << "a tick before its time";
    advance(1);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(newRequests().back(), id);
  }
  expectListKeptThen({tupleOf("101"), tupleOf("102")});
  EXPECT_EQ(endNotices().size(), 1u);
  EXPECT_FALSE(scheme->ScanTimer->running());
}

INSTANTIATE_TEST_SUITE_P(Texts, HardeningPeriod, testing::ValuesIn(periodCases),
                         [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

// ---- Address texts ----------------------------------------------------------------

struct AddressCase {
  const char* name;
  std::string typed;  // after NpcPagePrefix
  bool served;        // the site has a page under the id typed
  bool titleShown;    // the page came and its title is shown
};

const AddressCase addressCases[] = {
    // Sent with the blank encoded; the page comes, but a tuple with a blank in
    // its NPC id is no SQL row and is held back.
    {"BlankInsideTheId", "10 1", true, true},
    {"BlankAfterTheId", "101 ", false, false},
    {"Tab", "101\t", true, false},
    {"LineBreak", "101\r\n102", true, false},
    {"Escape", "\x1b[2J101", true, false},
    // "Моб": Cyrillic letters in Windows-1251, sent as they are.
    {"CyrillicLetters", "\xcc\xee\xe1", true, true},
};

class HardeningAddress : public HardeningInput, public testing::WithParamInterface<AddressCase> {};

TEST_P(HardeningAddress, TypedAddressGivesNoRowAndLeavesTheList) {
  const AddressCase& address = GetParam();
  if (address.served) site.setPage(address.typed, pageOf(address.typed));
  std::string titleBefore = title();
  platform::asHeadless(*scheme->UrlEdit->edit()).type(pageAddress(address.typed));
  ASSERT_TRUE(waitUntilIdle());

  EXPECT_EQ(mobId(), address.typed);
  EXPECT_EQ(title(), address.titleShown ? "Npc " + address.typed + " " : titleBefore);
  EXPECT_EQ(scheme->RowCheck->rejectedCount(), address.titleShown ? 1 : 0);
  expectListKeptThen({});
}

INSTANTIATE_TEST_SUITE_P(Texts, HardeningAddress, testing::ValuesIn(addressCases),
                         [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

// Leading blanks put something before "http://": no address at all.
TEST_F(HardeningInput, AddressAfterABlankIsNotOpened) {
  platform::asHeadless(*scheme->UrlEdit->edit()).type(" " + pageAddress("101"));
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(mobId(), " 101");
  EXPECT_EQ(newRequests(), Lines{});
  expectListKeptThen({});
}

// Pasted, so one change: a hundred kilobytes of address. The server refuses
// so long an address; the NPC id field holds it all.
TEST_F(HardeningInput, HundredKilobyteAddressIsRefusedWholeAndLeavesTheList) {
  std::string id(100 * 1024, '7');
  site.setPage(id, pageOf(id));
  scheme->UrlEdit->edit()->setText(pageAddress(id));
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(mobId(), id);
  EXPECT_EQ(newRequests(), Lines{});
  EXPECT_EQ(title(), "Npc 104 ");
  expectListKeptThen({});

  openPage("101");
  ASSERT_TRUE(waitUntilIdle());
  expectListKeptThen({tupleOf("101")});
}

}  // namespace
