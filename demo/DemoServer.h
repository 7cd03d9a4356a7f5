#pragma once

// The demo site's HTTP server: the HTTP library's routing and answers,
// behind the site's own gate (DemoGate.h) and with the library's bounds set
// for a small server on the loopback interface: a request must come whole
// within 2 s and an answer go out within 30 s, a kept connection waits 2 s
// for its next request and takes five, a body may hold 8 KiB. Stopping ends
// every connection at once.

#include <httplib.h>

#include <memory>

#include "demo/DemoGate.h"

namespace demo {

class DemoServer final : public httplib::Server {
 public:
  DemoServer();
  ~DemoServer() override;

  // Told of every request the gate answers itself (414, 431, 413, 411, 408).
  void setGateAnswered(ConnectionGate::Answered answered) { gate_->setAnswered(std::move(answered)); }
  // After binding: room for more connections waiting to be accepted than the
  // library's five, so that a burst of them is not turned back.
  void widenBacklog();
  // Stops listening and ends every connection.
  void shutDown();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool serve(Connection& connection);

  std::unique_ptr<ConnectionGate> gate_;
};

}  // namespace demo
