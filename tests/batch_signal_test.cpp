// The built lootmine-scan, stopped by a signal in the middle of a scan.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string header = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";

fs::path scanProgram() { return LOOTMINE_SCAN_PROGRAM; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string expectedSql(const std::vector<std::string>& ids, size_t pages) {
  std::string sql = header + "\n";
  for (size_t i = 0; i < pages; ++i)
    for (const std::string& tuple : demo::expectedTuples(demo::npcPageFor(ids[i]), "0.001")) sql += tuple + "\n";
  return sql;
}

// Starts the program with standard output and error going to files.
pid_t spawn(const std::vector<std::string>& arguments, const fs::path& out, const fs::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The exit status, or -1 if the program has not ended within the time (it is then killed).
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

struct SignalCase {
  int signal;
  const char* name;
  bool toFile;
};

class BatchSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(BatchSignalTest, WritesThePartialListAndSaysSo) {
  const SignalCase& c = GetParam();
  ASSERT_TRUE(fs::exists(scanProgram())) << scanProgram() << " is not built";
  char pattern[] = "/tmp/batch_signal_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  fs::path folder = pattern;
  demo::DemoSite site;
  ASSERT_TRUE(site.start(0));

  std::vector<std::string> ids;
  std::string base;
  for (int n = 0; n < 100; ++n) {
    ids.push_back(std::to_string(216030 + n));
    base += "/" + ids.back() + "\r\n";
  }
  std::ofstream(folder / "base.txt", std::ios::binary) << base;
  std::vector<std::string> arguments = {scanProgram(), "--site-host", "127.0.0.1:" + std::to_string(site.port()),
                                        "--interval", "100", "--format", "list"};
  if (c.toFile) arguments.insert(arguments.end(), {"-o", folder / "out.sql"});
  arguments.push_back(folder / "base.txt");
  pid_t pid = spawn(arguments, folder / "stdout", folder / "stderr");
  ASSERT_GT(pid, 0);

  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (site.totalRequests() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(::kill(pid, c.signal), 0);
  EXPECT_EQ(waitFor(pid, 20s), 128 + c.signal);

  size_t pages = site.totalRequests();
  ASSERT_GE(pages, 3u);
  ASSERT_LT(pages, ids.size());
  std::string written = readFile(folder / (c.toFile ? "out.sql" : "stdout"));
  // The pages processed in full; the last one asked for may still have been on its way.
  EXPECT_TRUE(written == expectedSql(ids, pages) || written == expectedSql(ids, pages - 1)) << written;
  EXPECT_NE(readFile(folder / "stderr").find(std::string("stopped by ") + c.name), std::string::npos)
      << readFile(folder / "stderr");
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM", true}, SignalCase{SIGINT, "SIGINT", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
