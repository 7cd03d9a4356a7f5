// The built lootmine-demo-site as the scripts start it: on a port of its
// choosing, which it reports on standard error, so that a script talks to the
// site it started and to nothing else that listens somewhere.

#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "demo/DemoSite.h"

namespace {

using namespace std::chrono;

// The demo site with its standard error on a pipe.
class SiteProgram {
 public:
  explicit SiteProgram(const std::string& port) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<std::string> arguments = {LOOTMINE_DEMO_SITE_PROGRAM, "--port", port};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    err_ = ends[0];
  }
  ~SiteProgram() {
    if (pid_ > 0 && exitStatus(0ms) == -1) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) ::close(err_);
  }

  bool started() const { return pid_ > 0 && err_ >= 0; }
  void stop() { ::kill(pid_, SIGTERM); }

  // Standard error up to its first line break (without it), or all that
  // came within the time when none did.
  std::string firstLine(milliseconds limit) {
    auto deadline = steady_clock::now() + limit;
    std::string line;
    char c = 0;
    while (readable(deadline) && ::read(err_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // The exit status once the program ends within the time, else -1.
  int exitStatus(milliseconds limit) {
    auto deadline = steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (steady_clock::now() >= deadline) return -1;
      ::usleep(5000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  bool readable(steady_clock::time_point deadline) {
    auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    pollfd wanted{err_, POLLIN, 0};
    return left > 0 && ::poll(&wanted, 1, static_cast<int>(left)) == 1;
  }

  pid_t pid_ = -1;
  int err_ = -1;
};

TEST(DemoSiteProgram, ReportsTheFreePortItTookAndServesThere) {
  SiteProgram site("0");
  ASSERT_TRUE(site.started());
  std::string line = site.firstLine(10s);
  const std::string prefix = "listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  int port = std::stoi(line.substr(prefix.size()));
  ASSERT_GT(port, 0) << line;

  httplib::Client client("127.0.0.1", port);
  auto page = client.Get("/?aion=npc_info&id=253653");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, demo::renderNpcPage(demo::npcPageFor("253653")));
  site.stop();
  EXPECT_EQ(site.exitStatus(10s), 0);
}

// Whatever holds the port, the program does not claim it as its own.
TEST(DemoSiteProgram, EndsWithoutReportingAPortThatIsTaken) {
  demo::DemoSite holder;
  ASSERT_TRUE(holder.start(0));
  SiteProgram site(std::to_string(holder.port()));
  ASSERT_TRUE(site.started());
  EXPECT_EQ(site.firstLine(10s), "lootmine-demo-site: cannot listen on 127.0.0.1:" + std::to_string(holder.port()));
  EXPECT_EQ(site.exitStatus(10s), 1);
}

}  // namespace
