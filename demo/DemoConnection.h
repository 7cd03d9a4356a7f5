#pragma once

// One client connection of the demo site, and the stream its HTTP library
// reads a request from and writes the answer to: first the bytes the site
// has already taken in, then the socket, each wait bounded.

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace demo {

using Clock = std::chrono::steady_clock;

// Closes its socket when it goes.
struct Connection {
  explicit Connection(int socket) : fd(socket) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd;
  std::string bytes;  // taken in from the socket
  size_t read = 0;    // of them, read by the library
  Clock::time_point deadline;
  size_t served = 0;      // requests answered on it
  bool draining = false;  // answered by the site itself: read and dropped until it closes

  size_t unread() const { return bytes.size() - read; }
  // Drops the bytes read, keeping those of a request that came right after.
  void forgetRead() {
    bytes.erase(0, read);
    read = 0;
  }
};

class ConnectionStream final : public httplib::Stream {
 public:
  // A read or write waits at most the timeout for the socket, and none goes
  // on past the deadline.
  ConnectionStream(Connection& connection, std::chrono::milliseconds readTimeout,
                   std::chrono::milliseconds writeTimeout, Clock::time_point deadline)
      : connection_(connection), readTimeout_(readTimeout), writeTimeout_(writeTimeout), deadline_(deadline) {}

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return connection_.fd; }

 private:
  bool wait(short events, std::chrono::milliseconds timeout) const;

  Connection& connection_;
  std::chrono::milliseconds readTimeout_;
  std::chrono::milliseconds writeTimeout_;
  Clock::time_point deadline_;
};

}  // namespace demo
