#pragma once

// A MariaDB server of the test's own: a fresh data folder in a temporary
// folder, no TCP, one unix socket in that folder; started by the test and
// stopped by its process id when the object goes. Nothing of it outlives the
// test.

#include <sys/types.h>

#include <string>
#include <vector>

namespace mariadbtest {

class ThrowawayMariaDb {
 public:
  ThrowawayMariaDb() = default;
  ~ThrowawayMariaDb();
  ThrowawayMariaDb(const ThrowawayMariaDb&) = delete;
  ThrowawayMariaDb& operator=(const ThrowawayMariaDb&) = delete;

  // Why no server can be had here (mariadbd or the client not installed),
  // or the empty text.
  static std::string missing();
  // Makes the data folder and starts the server; answers the problem, or
  // the empty text once it takes queries.
  std::string start();
  // Runs the mysql client as root on the server: the statements of sql on
  // database (empty: none) from standard input. Answers the client's exit
  // status; its standard output and error land in output.
  int client(const std::string& database, const std::string& sql, std::string& output);

 private:
  void stop();

  std::string folder_;
  pid_t server_ = -1;
};

}  // namespace mariadbtest
