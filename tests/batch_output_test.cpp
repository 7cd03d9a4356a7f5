/*
 * Checks how lists of lines reach a file or an open descriptor, and how progress is told while
 * pages arrive. The output tests work in a fresh folder and look at the error string returned
 * (empty on success), the exact bytes written and whether anything extra is left in the folder.
 * Failures are provoked with a directory as target, a missing folder, a file size limit and
 * /dev/full; what stood at the target before must survive them. Progress text is caught in a pipe
 * or a temporary file and compared byte for byte.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchOutput.h"
#include "batch/BatchProgress.h"

namespace {

namespace fs = std::filesystem;

class BatchOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/batch_output_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // A file that cannot be opened reads as "", so a test that expects text fails here without a
  // separate check that the file exists.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

  fs::path folder;
  // The third line holds bytes above 0x7f that are not valid UTF-8, so any re-encoding on the way
  // to the file would show.
  const std::vector<std::string> lines = {"INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES",
                                          "(1, 2, 1,  3, 0.5),", "(1, \xc4\xf0\xee\xef, 1,  1, 1),"};
};

TEST_F(BatchOutputTest, WritesEveryLineWithANewlineBytesUnchanged) {
  fs::path out = folder / "out.sql";
  ASSERT_EQ(writeLinesToFile(out, lines), "");
  EXPECT_EQ(contents(out), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
  EXPECT_EQ(entries(), 1u);  // nothing left beside it
}

TEST_F(BatchOutputTest, ReplacesAnOlderFileWhole) {
  fs::path out = folder / "out.sql";
  std::ofstream(out) << std::string(100000, 'x');
  ASSERT_EQ(writeLinesToFile(out, std::vector<std::string>{"a"}), "");
  EXPECT_EQ(contents(out), "a\n");
}

// A regular file cannot be renamed over a directory, so the failure comes at the last step, after
// the new text was written beside the target.
TEST_F(BatchOutputTest, LeavesTheTargetAsItWasWhenTheRenameFails) {
  fs::path out = folder / "taken";
  fs::create_directory(out);
  std::ofstream(out / "inside") << "keep";
  std::string error = writeLinesToFile(out, lines);
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  EXPECT_EQ(contents(out / "inside"), "keep");
  EXPECT_EQ(entries(), 1u);  // the new file is gone again
}

TEST_F(BatchOutputTest, FailsWithoutAFolderToWriteIn) {
  std::string error = writeLinesToFile(folder / "missing" / "out.sql", lines);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A write that stops half way (here: the file size limit) must not leave a
// half list in place of the old file.
TEST_F(BatchOutputTest, KeepsTheOldFileWhenAWriteFailsHalfWay) {
  fs::path out = folder / "out.sql";
  std::ofstream(out) << "old\n";
  struct sigaction ignore {
  }, previous{};
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, which is the
  // "File too large" looked for below.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit limit{}, saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  limit = saved;
  // Only the soft limit drops, so it can be raised again without privileges. The list is 500 lines
  // of 18 bytes with the newline, 9000 in all, so it crosses the limit of 1000 part way.
  limit.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string error = writeLinesToFile(out, std::vector<std::string>(500, "(1, 2, 3,  4, 5),"));
  // The limit is lifted before the signal's old action returns, and both before the checks, so
  // that no later write in this process meets them.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_EQ(sigaction(SIGXFSZ, &previous, nullptr), 0);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(contents(out), "old\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(BatchOutputTest, ReportsAFullDevice) {
  int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string error = writeLines(fd, lines);
  ::close(fd);
  EXPECT_NE(error.find("No space"), std::string::npos) << error;
}

// A device cannot be swapped for a regular file: /dev/null must stay what it is.
TEST_F(BatchOutputTest, WritesIntoADeviceInPlace) {
  ASSERT_EQ(writeLinesToFile("/dev/null", lines), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_NE(writeLinesToFile("/dev/full", lines).find("No space"), std::string::npos);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// 20000 lines of 26 bytes and a newline make 540000 bytes; a block lost or written twice would
// change the size.
TEST_F(BatchOutputTest, WritesAListLargerThanOneBlock) {
  std::vector<std::string> many(20000, "(253653, 512, 1,  3, 0.5),");
  fs::path out = folder / "big.sql";
  ASSERT_EQ(writeLinesToFile(out, many), "");
  EXPECT_EQ(fs::file_size(out), many.size() * (many[0].size() + 1));
}

// ---- Progress

class BatchProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds), 0); }
  void TearDown() override { ::close(fds[0]); }
  // Reading ends only when the write end is closed, so this closes it first; call it once, after
  // the last progress call. Nothing drains the pipe before that, so the text must fit in it.
  std::string written() {
    ::close(fds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    return all;
  }
  int fds[2];
  // In the order the texts below show: pages done, pages in all, rows, pages without rows, rows
  // rejected.
  BatchTally tally{2, 36, 7, 1, 0};
};

TEST_F(BatchProgressTest, WritesALinePerPageAndASummary) {
  BatchProgress progress(fds[1], ProgressMode::LinePerPage);
  progress.pageDone(tally, "Stone Guard ");
  progress.finish(tally);
  EXPECT_EQ(written(),
            "page 2 of 36, 7 rows so far: Stone Guard \n"
            "lootmine-scan: 2 pages, 7 rows, 1 pages without rows, 0 rows rejected by the row check\n");
}

// A title of 20 MB would write 20 MB of progress per page.
TEST(BatchProgressLine, TellsTheFirst200CharactersOfATitle) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // A temporary file takes any amount of text, whereas an uncut title would fill a pipe that
  // nobody reads and hang the test.
  BatchProgress progress(fileno(file), ProgressMode::LinePerPage);
  progress.pageDone(BatchTally{2, 36, 7, 1, 0}, std::string(199, 'a') + "\xc4" + std::string(20 << 20, 'b'));
  std::string written(1 << 16, '\0');
  written.resize(::pread(fileno(file), written.data(), written.size(), 0));
  std::fclose(file);
  EXPECT_EQ(written, "page 2 of 36, 7 rows so far: " + std::string(199, 'a') + "\xd0\x94\n")
      << "200 characters of Windows-1251, the last one a Cyrillic letter";
}

// Each update returns to the line's start and erases what is left of the longer one before. The 29
// characters ahead of the title and 48 of its 100 make 77 columns, so the line does not wrap at
// 80. A notice first ends the live line with a newline.
TEST_F(BatchProgressTest, KeepsOneLiveLineOnATerminal) {
  BatchProgress progress(fds[1], ProgressMode::LiveLine);
  progress.pageDone(tally, "A");
  progress.pageDone(tally, std::string(100, 'B'));
  progress.notice("stopped");
  EXPECT_EQ(written(), "\rpage 2 of 36, 7 rows so far: A\x1b[K\rpage 2 of 36, 7 rows so far: " + std::string(48, 'B') +
                           "\x1b[K\nlootmine-scan: stopped\n");
}

TEST_F(BatchProgressTest, QuietSaysOnlyNotices) {
  BatchProgress progress(fds[1], ProgressMode::Quiet);
  progress.pageDone(tally, "A");
  progress.finish(tally);
  progress.notice("interrupted");
  EXPECT_EQ(written(), "lootmine-scan: interrupted\n");
}

// A pipe is no terminal, so it gets a line per page; the second argument asks for quiet.
TEST_F(BatchProgressTest, ModeFollowsTheDescriptor) {
  EXPECT_EQ(progressModeFor(fds[1], false), ProgressMode::LinePerPage);
  EXPECT_EQ(progressModeFor(fds[1], true), ProgressMode::Quiet);
}

// Escape, carriage return, newline, delete and 0x98, which Windows-1251 leaves unassigned, each
// become one question mark, so a title cannot steer the terminal.
TEST(BatchProgressTitle, ShowsCyrillicAsUtf8AndNoControlCharacters) {
  EXPECT_EQ(printableTitle("\xca\xf0\xe0\xea\xe5\xed "), "\xd0\x9a\xd1\x80\xd0\xb0\xd0\xba\xd0\xb5\xd0\xbd ");
  EXPECT_EQ(printableTitle("a\x1b[2Jb\r\n\x7f\x98"), "a?[2Jb????");
}

}  // namespace
