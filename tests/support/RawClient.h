#pragma once

// A TCP client on the loopback interface that sends whatever bytes a test
// gives it, as slowly as the test likes, and reads the answer as it comes:
// for the servers that must cope with clients no HTTP library would be.

#include <chrono>
#include <string>
#include <string_view>

namespace rawclient {

class RawClient {
 public:
  // Connects to 127.0.0.1:port; connected() tells whether it did.
  explicit RawClient(int port);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Sends every byte; false once the server has closed or reset.
  bool send(std::string_view bytes);
  // Whether an answer (or the end) has come, without waiting.
  bool answered();
  // What the server sends until it closes or the time is up.
  std::string receive(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
};

// The status of an HTTP answer ("HTTP/1.1 414 ..."), or 0 for none.
int statusOf(const std::string& answer);

}  // namespace rawclient
