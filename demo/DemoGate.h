#pragma once

// The gate in front of the demo site's request handling. Its HTTP library
// gives a connection a thread of its pool from the first byte to the last,
// so a handful of clients that trickle their requests (or send none) kept
// every thread waiting and every other client out. The gate's one thread
// watches every connection that is still sending its request, up to a
// bound of them, each within its time; it answers one that goes past a
// limit itself (414, 431, 413, 411) or runs out of time (408), and hands the
// pool only whole requests. Stopping ends every connection at once.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoConnection.h"
#include "demo/DemoRequestHead.h"

namespace demo {

struct GateSettings {
  RequestLimits limits;
  std::chrono::milliseconds requestTime{2000};    // for the whole request, from the connection or the answer before
  std::chrono::milliseconds keepAliveTime{2000};  // for the next request to begin on a kept connection
  size_t waitingMost = 512;                       // connections sending their request; past it the oldest goes
  size_t workers = 8;
};

class ConnectionGate {
 public:
  // Answers a whole request on a worker; true when the connection may take
  // another.
  using Serve = std::function<bool(Connection&)>;
  // Told of every request the gate answers itself, on its thread.
  using Answered = std::function<void(const std::string& target, int status)>;

  ConnectionGate(GateSettings settings, Serve serve);
  ~ConnectionGate();  // stops
  ConnectionGate(const ConnectionGate&) = delete;
  ConnectionGate& operator=(const ConnectionGate&) = delete;

  void setAnswered(Answered answered);  // before the first connection
  // Takes over an accepted socket.
  void admit(int fd);
  // Ends every connection, waiting and being served, and waits for the
  // threads; a socket admitted afterwards is closed at once.
  void stop();

 private:
  using Owned = std::unique_ptr<Connection>;

  void run();
  void takeArrivals(std::vector<Owned>& waiting);
  void makeRoom(std::vector<Owned>& waiting);
  // Reads what came on a waiting connection; false when it is over.
  bool takeIn(Connection& connection);
  // Looks at a waiting connection: false when it has left the waiting ones.
  bool look(Owned& connection);
  bool attend(Owned& connection, bool readable, Clock::time_point now);
  void answer(Connection& connection, int status, const std::string& target);
  void handOver(Owned connection);
  void finished(Connection* connection, bool keep);
  void wake();

  const GateSettings settings_;
  const Serve serve_;
  Answered answered_;
  int wakeFd_ = -1;
  std::mutex mutex_;  // guards the three below
  std::deque<Owned> arrivals_;
  std::set<Connection*> beingServed_;
  bool stopping_ = false;
  httplib::ThreadPool pool_;
  std::thread thread_;
};

}  // namespace demo
