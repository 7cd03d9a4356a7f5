/*
 * Forks and execs a program, then polls for its end. The constructor builds the argument and
 * environment arrays before the fork; the child then connects its streams, changes group and user,
 * sets limits and execs. ended() reaps the child once and keeps the result in end_, on which
 * wait() and the destructor rely. A child stopped by a failed open, limit or user change exits
 * with 126, one whose exec fails with 127.
 */
#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace childtest {

namespace {

// Everything the child needs, made before the fork: between fork and exec
// only calls that allocate nothing are safe in a process with threads.
struct Prepared {
  std::vector<std::string> environmentTexts;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

Prepared prepare(const ChildSetUp& setUp) {
  Prepared prepared;
  for (char** entry = environ; *entry; ++entry) prepared.environmentTexts.emplace_back(*entry);
  for (const auto& [name, value] : setUp.environment) prepared.environmentTexts.push_back(name + "=" + value);
  for (const std::string& argument : setUp.arguments) prepared.argv.push_back(const_cast<char*>(argument.c_str()));
  prepared.argv.push_back(nullptr);
  // Pointers are taken only once environmentTexts is complete, as adding a text could move the
  // strings and leave envp dangling. argv points into setUp itself, which must last until the
  // exec.
  for (std::string& text : prepared.environmentTexts) prepared.envp.push_back(text.data());
  prepared.envp.push_back(nullptr);
  return prepared;
}

void openAs(int fd, const std::string& path, int flags) {
  int opened = ::open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
  // _exit skips the exit handlers and stdio buffers copied from the test, which would otherwise
  // run or be flushed a second time.
  if (opened < 0) ::_exit(126);
  // If the test runs with fd closed, open can return that very number, and closing it would undo
  // the work.
  if (opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

void limit(int resource, const std::optional<uint64_t>& bytes) {
  if (!bytes) return;
  struct rlimit value {};
  value.rlim_cur = value.rlim_max = *bytes;
  if (::setrlimit(resource, &value) != 0) ::_exit(126);
}

[[noreturn]] void becomeTheProgram(const ChildSetUp& setUp, const Prepared& prepared) {
  constexpr int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
  openAs(STDIN_FILENO, setUp.inputPath, O_RDONLY);
  if (setUp.outputFd)
    ::dup2(*setUp.outputFd, STDOUT_FILENO);
  else
    openAs(STDOUT_FILENO, setUp.outputPath, writeFlags);
  if (setUp.errorFd)
    ::dup2(*setUp.errorFd, STDERR_FILENO);
  else
    openAs(STDERR_FILENO, setUp.errorPath, writeFlags);
  // The group changes first, since after setuid the process may no longer have the right to do it.
  if (setUp.group && (::setgroups(0, nullptr) != 0 || ::setgid(*setUp.group) != 0)) ::_exit(126);
  if (setUp.user && ::setuid(*setUp.user) != 0) ::_exit(126);
  limit(RLIMIT_AS, setUp.addressSpaceLimit);
  limit(RLIMIT_FSIZE, setUp.fileSizeLimit);
  // A shell starts a program with the signals it did not ignore at their defaults.
  sigset_t none;
  // The signal mask survives exec, so a signal blocked in the forking thread would stay blocked in
  // the program.
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
  ::_exit(127);
}

}  // namespace

ChildProgram::ChildProgram(const ChildSetUp& setUp) {
  Prepared prepared = prepare(setUp);
  pid_ = ::fork();
  if (pid_ == 0) becomeTheProgram(setUp, prepared);
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0 && !end_) {
    ::kill(pid_, SIGKILL);
    wait(std::chrono::seconds(10));
  }
}

bool ChildProgram::signal(int number) const { return pid_ > 0 && ::kill(pid_, number) == 0; }

bool ChildProgram::ended() {
  if (end_) return true;
  int status = 0;
  struct rusage usage {};
  if (pid_ <= 0 || ::wait4(pid_, &status, WNOHANG, &usage) != pid_) return false;
  ChildEnd end;
  // An exit with 3 gives 3 and a death by SIGKILL (9) gives 1009; exit statuses stop at 255, so
  // the two ranges cannot meet.
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  end.peakResidentKb = usage.ru_maxrss;
  end_ = end;
  return true;
}

ChildEnd ChildProgram::wait(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended()) {
    // After a failed fork ended() cannot turn true, so the default end with status -1 is returned
    // at once.
    if (pid_ <= 0) return {};
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      while (!ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Replaces the status the reaping stored, normally 1009 from the kill above; the peak memory
      // stays as measured.
      end_->status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return *end_;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace childtest
