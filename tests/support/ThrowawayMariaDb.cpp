/*
 * Runs a private MariaDB server out of one temporary folder, which holds its data, socket, logs
 * and the client's files. start() fills the data folder with the install program, spawns the
 * server and asks it a trivial query until it answers; client() then runs statements through the
 * command line client. All child processes go through spawn and, except for the server, waitFor.
 * The destructor stops the server before it deletes the folder, and does so as well after a
 * start() that failed halfway.
 */
#include "tests/support/ThrowawayMariaDb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace mariadbtest {

namespace {

namespace fs = std::filesystem;

const char* const serverProgram = "/usr/sbin/mariadbd";
const char* const installProgram = "/usr/bin/mariadb-install-db";
const char* const clientProgram = "/usr/bin/mysql";

// Starts program with arguments, standard input from in and both outputs
// into out (empty: left as they are); answers the process id, or -1.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& in, const std::string& out) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  if (!out.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open, as the actions run in order: standard error then shares the file that
    // standard output has just been given.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  // Takes argv[0] as a path and does not search PATH, so the programs are named in full. A failure
  // comes back as the return value.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Accepts the -1 of a failed spawn, so the two calls can be nested. A process ended by a signal
// gives 128 plus its number, as in a shell: 143 for SIGTERM, which is 15.
int waitFor(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened gives the empty text.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// mariadbd refuses to run as root unless told to.
std::string userArgument() { return ::geteuid() == 0 ? "--user=root" : ""; }

}  // namespace

std::string ThrowawayMariaDb::missing() {
  for (const char* program : {serverProgram, installProgram, clientProgram})
    if (::access(program, X_OK) != 0)
      return std::string(program) + " is not installed (scripts/install-deps test installs it)";
  return {};
}

ThrowawayMariaDb::~ThrowawayMariaDb() {
  stop();
  if (!folder_.empty()) fs::remove_all(folder_);
}

std::string ThrowawayMariaDb::start() {
  // A writable array, because mkdtemp puts the chosen name over the X's.
  char pattern[] = "/tmp/mariadb_test_XXXXXX";
  if (!::mkdtemp(pattern)) return "no temporary folder";
  folder_ = pattern;
  std::string data = folder_ + "/data", log = folder_ + "/install.log";
  // --no-defaults has to be the first option; it keeps the machine's own option files out. The
  // normal authentication method lets client() log in as root without a password, whatever system
  // user runs the test.
  std::vector<std::string> install = {installProgram, "--no-defaults", "--datadir=" + data,
                                      "--auth-root-authentication-method=normal", "--skip-test-db"};
  if (!userArgument().empty()) install.push_back(userArgument());
  if (waitFor(spawn(install, "/dev/null", log)) != 0) return "mariadb-install-db failed: " + readFile(log);
  std::vector<std::string> server = {serverProgram,
                                     "--no-defaults",
                                     "--datadir=" + data,
                                     "--socket=" + folder_ + "/socket",
                                     "--pid-file=" + folder_ + "/server.pid",
                                     "--log-error=" + folder_ + "/server.log",
                                     "--skip-networking",
                                     "--innodb-buffer-pool-size=16M"};
  if (!userArgument().empty()) server.push_back(userArgument());
  // The outputs are left as they are; the server writes its messages to server.log, which is read
  // if it ends early.
  server_ = spawn(server, "/dev/null", "");
  if (server_ < 0) return "mariadbd did not start";
  std::string answer;
  // Up to 300 tries with 100 ms between them, so a server that stays silent is given about 30
  // seconds or more.
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (client("", "SELECT 1", answer) == 0) return {};
    if (::waitpid(server_, nullptr, WNOHANG) == server_) {
      // The process has been collected by now, and its id may be given to another one; stop() must
      // not signal it.
      server_ = -1;
      return "mariadbd ended: " + readFile(folder_ + "/server.log");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "mariadbd took no query: " + answer;
}

int ThrowawayMariaDb::client(const std::string& database, const std::string& sql, std::string& output) {
  // The same two files serve every call, so calls on one object must not overlap.
  std::string in = folder_ + "/client.sql", out = folder_ + "/client.out";
  std::ofstream(in, std::ios::binary) << sql;
  std::vector<std::string> arguments = {clientProgram, "--no-defaults", "--socket=" + folder_ + "/socket",
                                        "--user=root", "--batch",       "--skip-column-names"};
  if (!database.empty()) arguments.push_back(database);
  int status = waitFor(spawn(arguments, in, out));
  output = readFile(out);
  return status;
}

// Asks with SIGTERM, looks every 50 ms for up to 30 seconds, then kills. Does nothing when no
// server is running, so it can be called at any time.
void ThrowawayMariaDb::stop() {
  if (server_ < 0) return;
  ::kill(server_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(server_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(server_, SIGKILL);
      ::waitpid(server_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  server_ = -1;
}

}  // namespace mariadbtest
