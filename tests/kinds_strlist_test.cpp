// The line list: its line rules, loading from real files and its array.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "elements/TextLines.h"
#include "elements/hiStrList.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;
using Lines = std::vector<std::string>;

namespace {

// Both the splitter test and the load test walk these rows, so a row added here is checked on
// bytes in memory and again through a real file.
struct LineRow {
  const char* name;
  std::string bytes;
  Lines lines;
};

// A line end closes a line and does not open another: "/1\r/2\r" gives two lines, while "/1\r\r"
// gives "/1" and one empty line. Rows with a zero byte pass their length, because a std::string
// built from a plain literal would stop at the first zero and the row would test nothing.
const LineRow lineRows[] = {
    {"empty file", "", {}},
    {"CR", "/1\r/2\r", {"/1", "/2"}},
    {"CR LF", "/1\r\n/2\r\n", {"/1", "/2"}},
    {"last line without a line end", "/1\r\n/2", {"/1", "/2"}},
    {"lone LF is no line end", "/1\n/2\n", {"/1\n/2\n"}},
    {"LF CR", "/1\n\r/2", {"/1\n", "/2"}},
    {"empty middle line", "/1\r\n\r\n/2", {"/1", "", "/2"}},
    {"a lone line end", "\r\n", {""}},
    {"two line ends at the end", "/1\r\r", {"/1", ""}},
    {"CR CR LF", "/1\r\r\n/2", {"/1", "", "/2"}},
    {"blanks stay", " /1 \r", {" /1 "}},
    {"zero byte cuts its line", std::string("/12\0x3\r/4", 9), {"/12", "/4"}},
    {"zero byte at a line start ends the list", std::string("/1\r\0/2\r/3", 9), {"/1"}},
    {"zero byte first", std::string("\0/1", 3), {}},
    {"byte order mark stays", "\xef\xbb\xbf/1\r\n/2", {"\xef\xbb\xbf/1", "/2"}},
};

TEST(TextLines, SplitsAtCrOrCrLfOnly) {
  for (const LineRow& row : lineRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(splitLines(row.bytes), row.lines);
  }
}

class StrListTest : public ::testing::Test {
 protected:
  LiveRuntime live;
  std::filesystem::path folder;

  void SetUp() override {
    // The process id and the test's name keep test programs running at the same time out of each
    // other's folders.
    folder = std::filesystem::temp_directory_path() / ("kinds_strlist_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // Removing a file takes rights on its folder, not on the file, so a file left at mode 0 goes
    // as well. The error_code overloads keep a failed cleanup from throwing.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
  }

  std::string writeFile(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = folder / name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static void load(THIStrList& list, const std::string& path) {
    // Load takes its value by non-const reference and so needs a named variable. The callers set
    // neither the link nor the property, which leaves this value to name the file.
    TData name = dtString(path);
    list.Load(name, 0);
  }

  static int32_t count(THIStrList& list) {
    TData value;
    list.Count(value, 0);
    EXPECT_EQ(value.kind(), data_int);
    return value.IntValue;
  }
};

TEST_F(StrListTest, LoadReplacesTheLinesWithTheFilesLines) {
  for (const LineRow& row : lineRows) {
    SCOPED_TRACE(row.name);
    THIStrList list;
    // The old lines make replacing visible: for the empty file the list must end up with no lines,
    // not with these two.
    list.Strings = "old\rlines";
    load(list, writeFile("base.txt", row.bytes));
    EXPECT_EQ(list.lines(), row.lines);
    EXPECT_EQ(count(list), static_cast<int32_t>(row.lines.size()));
  }
}

TEST_F(StrListTest, StartsWithItsInitialStrings) {
  THIStrList list;
  list.Strings = "/1\r\n/2";
  EXPECT_EQ(count(list), 2);
  THIStrList empty;
  EXPECT_EQ(count(empty), 0);
}

TEST_F(StrListTest, FileNameComesFromTheLinkThenThePropertyThenTheIncomingValue) {
  std::string linkedPath = writeFile("linked.txt", "linked");
  std::string propertyPath = writeFile("property.txt", "property");
  Source source{dtString(linkedPath)};
  THIStrList list;
  list.FileName = propertyPath;
  // All three sources are set at this point and the linked one wins. Clearing the link further
  // down lets the property win over the same incoming value, which Load must leave unchanged.
  list.dataIn.FileName = source.link();
  TData incoming = dtString("ignored");
  list.Load(incoming, 0);
  EXPECT_EQ(list.lines(), Lines{"linked"});

  list.dataIn.FileName = TLink{};
  list.Load(incoming, 0);
  EXPECT_EQ(list.lines(), Lines{"property"});
  EXPECT_EQ(incoming.StrValue, "ignored");
}

TEST_F(StrListTest, WhatCannotBeReadLeavesTheLines) {
  std::string folderPath = (folder / "sub").string();
  std::filesystem::create_directories(folderPath);
  std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The last name carries a zero byte and its full length; cut at the zero, it would become the
  // different name "a".
  const std::string names[] = {
      (folder / "missing.txt").string(),
      folderPath,
      fifo,              // a pipe without a writer must not hang the load
      "/dev/zero",       // nor an endless device
      "/proc/self/mem",  // a regular file whose first read fails, even for root
      "",
      std::string("a\0b", 3),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A fresh list for each name keeps one wrongly loaded name from spoiling the checks of the
    // next. Load returns nothing, so a failure shows only in the lines that stay.
    THIStrList list;
    list.Strings = "kept";
    load(list, name);
    EXPECT_EQ(list.lines(), Lines{"kept"});
  }
}

TEST_F(StrListTest, AFileWithoutReadPermissionLeavesTheLines) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without permissions";
  std::string locked = writeFile("locked.txt", "secret");
  // The rights are taken away only after the content is written, so the file has a line that a
  // wrong load would bring in.
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  THIStrList list;
  list.Strings = "kept";
  load(list, locked);
  EXPECT_EQ(list.lines(), Lines{"kept"});
}

TEST_F(StrListTest, LongLinesComeThroughWhole) {
  // At 153600 bytes the line is longer than a 16-bit length can hold. It stands both first, closed
  // by CR LF, and last, closed by the end of the file.
  std::string longLine(150 * 1024, 'x');
  THIStrList list;
  load(list, writeFile("long.txt", longLine + "\r\n/2\r\n" + longLine));
  ASSERT_EQ(count(list), 3);
  EXPECT_EQ(list.lines()[0], longLine);
  EXPECT_EQ(list.lines()[2], longLine);
}

TEST_F(StrListTest, ArrayGetsLinesByIndexConversionAndAnswersNoOutsideTheList) {
  THIStrList list;
  list.Strings = "/101\r/102\r/103";
  TData first;
  list.Array(first, 0);
  ASSERT_EQ(first.kind(), data_array);
  TData again;
  list.Array(again, 0);
  EXPECT_EQ(first.ArrayValue, again.ArrayValue);  // one record for the element's lifetime
  TArrayAccess& array = *first.ArrayValue;
  EXPECT_EQ(array.Count(), 3);

  struct IndexRow {
    TData index;
    const char* line;  // nullptr: Get answers no
  };
  // Text that is no number is refused, not read as 0, which would have found "/101". The real 1.5
  // goes to index 2 and finds "/103", so it is not simply cut to 1.
  const IndexRow rows[] = {
      {dtInteger(0), "/101"},   {dtInteger(2), "/103"},  {dtInteger(3), nullptr},
      {dtInteger(-1), nullptr}, {dtString("1"), "/102"}, {dtString("x"), nullptr},
      {dtString(""), nullptr},  {dtReal(1.5), "/103"},   {dtNull(), nullptr},
  };
  for (const IndexRow& row : rows) {
    SCOPED_TRACE(toText(row.index));
    TData index = row.index;
    // The preset value shows that a Get answering no leaves the item as it was.
    TData item = dtString("untouched");
    bool found = array.Get(index, item);
    EXPECT_EQ(found, row.line != nullptr);
    EXPECT_EQ(item.StrValue, row.line ? row.line : "untouched");
  }
}

TEST_F(StrListTest, ArraySeesLinesLoadedLater) {
  THIStrList list;
  TData array;
  // The array is taken while the list is still empty. Its count of 2 after the load shows that it
  // reads the list's present lines and not a copy made here.
  list.Array(array, 0);
  load(list, writeFile("later.txt", "/1\r/2"));
  EXPECT_EQ(array.ArrayValue->Count(), 2);
}

}  // namespace
