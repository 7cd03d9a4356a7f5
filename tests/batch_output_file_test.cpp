// The built lootmine-scan writing what -o names: a file keeps its mode and
// owner, a link is followed to its target, every hard link shows the new
// text, a device and an open file named through /proc are written directly,
// and a long name still gets its temporary file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"
#include "tests/support/ChildProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string header = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";

std::string expectedSql() {
  std::string sql = header + "\n";
  for (const std::string& tuple : demo::expectedTuples(demo::npcPageFor("253653"), "0.001")) sql += tuple + "\n";
  return sql;
}

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(LOOTMINE_SCAN_PROGRAM)) << LOOTMINE_SCAN_PROGRAM << " is not built";
    char pattern[] = "/tmp/batch_output_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_TRUE(site.start(0));
  }
  void TearDown() override { fs::remove_all(folder); }

  // lootmine-scan fetching the worked example's page with -o output.
  childtest::ChildSetUp scanInto(const std::string& output, const demo::DemoSite* from = nullptr) {
    childtest::ChildSetUp setUp;
    std::string host = "127.0.0.1:" + std::to_string((from ? *from : site).port());
    setUp.arguments = {LOOTMINE_SCAN_PROGRAM,
                       "-q",
                       "--site-host",
                       host,
                       "-o",
                       output,
                       "--url",
                       "http://" + host + "/?aion=npc_info&id=253653",
                       "--format",
                       "list"};
    setUp.errorPath = folder / "stderr";
    return setUp;
  }
  int run(const childtest::ChildSetUp& setUp) {
    childtest::ChildProgram scan(setUp);
    return scan.wait(30s).status;
  }
  std::string errors() const { return childtest::readWholeFile(folder / "stderr"); }
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
  }
  // The folder's entries besides the ones named: no temporary file is left.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

  fs::path folder;
  demo::DemoSite site;
};

TEST_F(OutputFile, FileKeepsItsModeAndGetsTheNewText) {
  fs::path out = folder / "drops.sql";
  write(out, "old\n");
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  ASSERT_EQ(run(scanInto(out)), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(out), expectedSql());
  EXPECT_EQ(statusOf(out).st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 2u) << "the file and the error log, nothing else";
}

TEST_F(OutputFile, FileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  fs::path out = folder / "drops.sql";
  write(out, "old\n");
  ASSERT_EQ(::chown(out.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(out.c_str(), 0600), 0);
  ASSERT_EQ(run(scanInto(out)), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(out), expectedSql());
  struct stat status = statusOf(out);
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 5678u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A user who may write another's file but not give a file away: renamed
// over, the file would change hands, so it is written into.
TEST_F(OutputFile, FileOfAnotherOwnerIsWrittenIntoAndStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test plays another user";
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  fs::path out = folder / "drops.sql";
  write(out, std::string(10000, 'o'));
  ASSERT_EQ(::chmod(out.c_str(), 0666), 0);
  ino_t inode = statusOf(out).st_ino;
  childtest::ChildSetUp setUp = scanInto(out);
  setUp.errorPath.clear();
  setUp.user = 65534;
  setUp.group = 65534;
  ASSERT_EQ(run(setUp), 0);
  EXPECT_EQ(childtest::readWholeFile(out), expectedSql());
  struct stat status = statusOf(out);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_ino, inode);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFile, SymbolicLinkIsFollowedToItsTarget) {
  fs::create_directory(folder / "real");
  fs::path target = folder / "real" / "drops.sql";
  write(target, "old\n");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  fs::create_symlink("real/drops.sql", folder / "link");
  fs::create_symlink(folder / "link", folder / "link-to-link");
  ASSERT_EQ(run(scanInto(folder / "link-to-link")), 0) << errors();
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_TRUE(fs::is_symlink(folder / "link-to-link"));
  EXPECT_EQ(childtest::readWholeFile(target), expectedSql());
  EXPECT_EQ(statusOf(target).st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), {}), 1)
      << "the temporary file went beside the target";
}

TEST_F(OutputFile, DanglingLinkGetsItsTargetMade) {
  fs::create_symlink("made.sql", folder / "link");
  ASSERT_EQ(run(scanInto(folder / "link")), 0) << errors();
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(childtest::readWholeFile(folder / "made.sql"), expectedSql());
}

TEST_F(OutputFile, LinksThatGoRoundAreAnError) {
  fs::create_symlink("b", folder / "a");
  fs::create_symlink("a", folder / "b");
  EXPECT_EQ(run(scanInto(folder / "a")), 1);
  EXPECT_NE(errors().find("symbolic links"), std::string::npos) << errors();
}

TEST_F(OutputFile, EveryHardLinkShowsTheNewText) {
  fs::path out = folder / "drops.sql";
  write(out, std::string(50, 'o'));
  fs::create_hard_link(out, folder / "partner.sql");
  ino_t inode = statusOf(out).st_ino;
  ASSERT_EQ(run(scanInto(out)), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(folder / "partner.sql"), expectedSql());
  EXPECT_EQ(childtest::readWholeFile(out), expectedSql());
  EXPECT_EQ(statusOf(out).st_ino, inode);
}

TEST_F(OutputFile, HardLinkedFileLongerThanTheTextIsCutToIt) {
  fs::path out = folder / "drops.sql";
  write(out, std::string(100000, 'o'));
  fs::create_hard_link(out, folder / "partner.sql");
  ASSERT_EQ(run(scanInto(out)), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(folder / "partner.sql"), expectedSql());
}

TEST_F(OutputFile, DevicesAreWrittenDirectly) {
  ASSERT_EQ(run(scanInto("/dev/null")), 0) << errors();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::create_symlink("/dev/null", folder / "null-link");
  ASSERT_EQ(run(scanInto(folder / "null-link")), 0) << errors();
  EXPECT_TRUE(fs::is_symlink(folder / "null-link"));
}

// A link to /proc/self/fd/1, as /dev/stdout is, leads to the file the shell
// opened: that file gets the text, and the link stays a link. (The test's
// own link: a regression run as root must not replace /dev/stdout.)
TEST_F(OutputFile, StandardOutputNamedThroughProcIsWrittenDirectly) {
  fs::create_symlink("/proc/self/fd/1", folder / "stdout");
  childtest::ChildSetUp setUp = scanInto(folder / "stdout");
  setUp.outputPath = folder / "redirected.sql";
  ASSERT_EQ(run(setUp), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(folder / "redirected.sql"), expectedSql());
  EXPECT_TRUE(fs::is_symlink(folder / "stdout"));
  EXPECT_EQ(entries(), 3u);
}

// The temporary name is the target's cut to fit the folder's name length.
TEST_F(OutputFile, NameAsLongAsTheFolderTakesStillGetsItsTemporaryFile) {
  fs::path out = folder / std::string(255, 'n');
  write(out, "old\n");
  ASSERT_EQ(run(scanInto(out)), 0) << errors();
  EXPECT_EQ(childtest::readWholeFile(out), expectedSql());
  EXPECT_EQ(entries(), 2u);
}

// ---- When the SQL cannot be written, the rows are saved aside ---------------------

class OutputRescue : public OutputFile {
 protected:
  void SetUp() override {
    OutputFile::SetUp();
    fs::create_directory(folder / "tmp");
    bigSite.setRowsPerPage(bigRows);
    ASSERT_TRUE(bigSite.start(0));
  }
  void TearDown() override {
    if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
    OutputFile::TearDown();
  }
  childtest::ChildSetUp scanSavingAside(const std::string& output, const demo::DemoSite* from = nullptr) {
    childtest::ChildSetUp setUp = scanInto(output, from);
    setUp.environment = {{"TMPDIR", folder / "tmp"}};
    return setUp;
  }
  // The one file saved in the temporary folder, which the notice names.
  std::string savedAside() {
    std::vector<fs::path> saved(fs::directory_iterator(folder / "tmp"), {});
    if (saved.size() != 1) return "(" + std::to_string(saved.size()) + " files saved)";
    EXPECT_NE(errors().find("is saved in " + saved[0].string() + "\n"), std::string::npos) << errors();
    EXPECT_TRUE(saved[0].filename().string().starts_with("lootmine-scan-")) << saved[0];
    EXPECT_EQ(statusOf(saved[0]).st_mode & 0777, 0600u);
    return childtest::readWholeFile(saved[0]);
  }

  // A file system of 64 KiB holding the old file, filled to the brim; false
  // when none can be made.
  bool mountFullDisk(const fs::path& disk, bool hardLinked) {
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    mounted = disk;
    write(disk / "drops.sql", "old\n");
    if (hardLinked) fs::create_hard_link(disk / "drops.sql", disk / "partner.sql");
    std::ofstream filler(disk / "filler", std::ios::binary);
    std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
    return true;
  }

  static constexpr size_t bigRows = 3000;  // SQL of some 100 KB: more than the full disk ever held
  demo::DemoSite bigSite;
  std::string mounted;
};

TEST_F(OutputRescue, FullDiskKeepsTheOldFileAndSavesTheRowsAside) {
  fs::path disk = folder / "disk";
  if (!mountFullDisk(disk, false)) GTEST_SKIP() << "no file system to fill: not root";
  ASSERT_EQ(run(scanSavingAside(disk / "drops.sql")), 1);
  EXPECT_NE(errors().find("the SQL could not be written"), std::string::npos) << errors();
  EXPECT_EQ(childtest::readWholeFile(disk / "drops.sql"), "old\n");
  EXPECT_EQ(savedAside(), expectedSql());
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), {}), 2) << "no temporary file left on the full disk";
}

// Written in place, the file gets its room reserved before a byte changes.
TEST_F(OutputRescue, FullDiskKeepsAHardLinkedFileAsItWas) {
  fs::path disk = folder / "disk";
  if (!mountFullDisk(disk, true)) GTEST_SKIP() << "no file system to fill: not root";
  ASSERT_EQ(run(scanSavingAside(disk / "drops.sql", &bigSite)), 1);
  EXPECT_NE(errors().find("cannot make room in"), std::string::npos) << errors();
  EXPECT_EQ(childtest::readWholeFile(disk / "partner.sql"), "old\n");
  std::string sql = header + "\n";
  for (const std::string& tuple : demo::expectedTuples(demo::largeNpcPage("253653", bigRows), "0.001"))
    sql += tuple + "\n";
  EXPECT_EQ(savedAside(), sql);
}

TEST_F(OutputRescue, DeviceThatRefusesTheSqlSavesTheRowsAside) {
  ASSERT_EQ(run(scanSavingAside("/dev/full")), 1);
  EXPECT_NE(errors().find("No space left"), std::string::npos) << errors();
  EXPECT_EQ(savedAside(), expectedSql());
}

TEST_F(OutputRescue, ClosedStandardOutputSavesTheRowsAside) {
  childtest::ChildSetUp setUp = scanSavingAside("-");
  setUp.arguments.erase(setUp.arguments.begin() + 4, setUp.arguments.begin() + 6);  // no -o
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ::close(pipe[0]);
  setUp.outputFd = pipe[1];
  int status = run(setUp);
  ::close(pipe[1]);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(savedAside(), expectedSql());
}

TEST_F(OutputRescue, TemporaryFolderThatCannotTakeThemEitherIsTold) {
  childtest::ChildSetUp setUp = scanSavingAside("/dev/full");
  setUp.environment = {{"TMPDIR", folder / "missing"}};
  ASSERT_EQ(run(setUp), 1);
  EXPECT_NE(errors().find("nor could the 2 rows be saved aside"), std::string::npos) << errors();
}

}  // namespace
