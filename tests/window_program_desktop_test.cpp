// The built window program, build/bin/lootmine, run on a real X11 desktop
// (Xvfb with a window manager) and handled as a user would: its windows are
// watched and closed through the window manager. Skipped where Xvfb or
// openbox is not installed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XDesktop.h"

namespace {

using namespace std::chrono_literals;
using xdesktop::Window;
using Windows = std::vector<Window>;

constexpr auto appearTimeout = 20s;

class WindowProgram : public testing::Test {
 protected:
  static void SetUpTestSuite() { desktop = xdesktop::Desktop::start(); }
  static void TearDownTestSuite() { desktop.reset(); }
  void SetUp() override {
    if (!desktop) GTEST_SKIP() << "no Xvfb with openbox here";
  }
  void TearDown() override {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  void run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), LOOTMINE_PROGRAM);
    pid = desktop->runQtProgram(arguments);
    ASSERT_GT(pid, 0);
  }
  // The program's one window once it is not the one given (and framed),
  // with time for a second one to come.
  std::optional<Window> onlyWindow(unsigned long notThis = 0) {
    auto seen = desktop->waitFor(
        [&](const Windows&) {
          Windows own = desktop->windowsOf(pid);
          return own.size() == 1 && own[0].id != notThis && own[0].outer != own[0].client;
        },
        appearTimeout);
    if (!seen) return std::nullopt;
    std::this_thread::sleep_for(300ms);
    Windows own = desktop->windowsOf(pid);
    if (own.size() != 1) return std::nullopt;
    return own[0];
  }
  // The exit status once the program has ended, or nothing.
  std::optional<int> exitStatus(std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  static inline std::unique_ptr<xdesktop::Desktop> desktop;
  pid_t pid = -1;
};

TEST_F(WindowProgram, InformationArgumentShowsOnlyItsBoxAndEnds) {
  run({"/ih"});
  std::optional<Window> box = onlyWindow();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Lootmine");
  desktop->close(*box);
  EXPECT_EQ(exitStatus(), 0);
}

// Any other command line starts the program, Qt's own options included: the
// program takes no option besides "/ih" (-qwindowtitle would retitle the
// first window shown, the notice).
class WindowProgramStart : public WindowProgram, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(WindowProgramStart, ShowsTheNoticeThenTheWindowAndClosingTheWindowEndsIt) {
  run(GetParam());
  std::optional<Window> notice = onlyWindow();
  ASSERT_TRUE(notice) << "the notice alone, the window waiting for it";
  EXPECT_EQ(notice->title, "");
  desktop->close(*notice);

  std::optional<Window> window = onlyWindow(notice->id);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Lootmine DEMO 2.0");
  EXPECT_EQ(window->outer, (xdesktop::Rect{0, 0, 416, 403}));
  EXPECT_EQ(exitStatus(300ms), std::nullopt) << "the window stays until closed";
  desktop->close(*window);
  EXPECT_EQ(exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, WindowProgramStart,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"/IH"},
                                         std::vector<std::string>{"-qwindowtitle", "taken"}));

}  // namespace
