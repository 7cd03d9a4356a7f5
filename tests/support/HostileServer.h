#pragma once

// Raw TCP servers on the loopback interface that misbehave the way broken or
// hostile web servers do: garbage where the status line belongs, headers and
// bodies without end, a byte every few seconds, a reset in the middle of a
// body, silence, a listen queue that never moves. cpp-httplib speaks only
// proper HTTP, so this server writes its bytes straight to the socket.
//
// Everything is bounded: every wait polls in short slices, the server and
// each of its connections end by themselves when the server's lifetime has
// passed, and stop() (the destructor) ends them at once.
//
//   HostileServer server([](Connection& connection, const Request&) {
//     connection.send("HTTP/1.1 200 OK\r\n\r\n");
//     connection.drip("abc", std::chrono::seconds(1));
//     return false;  // close; true reads the next request on the connection
//   });
//   ASSERT_TRUE(server.start());

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "internet/Internet.h"

namespace hostile {

using Clock = std::chrono::steady_clock;

// How a connection ended.
enum class Ending {
  Open,        // still running
  ScriptDone,  // the script ran to its end and the server closed
  PeerClosed,  // the client went away first
  TimedOut,    // a hold ran out, or the server's lifetime ended
};

struct Request {
  std::string target;  // the request line's target, e.g. "/?aion=npc_info&id=666"
  std::string host;    // the Host field, e.g. "127.0.0.1:40123"
  std::string head;    // the request line and the headers as they came
};

class ServerState;

// One accepted connection, as a script sees it. Every operation gives up
// once the peer has gone or the server stops.
class Connection {
 public:
  Connection(int fd, ServerState& server);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Writes all of bytes; false once the peer has gone.
  bool send(std::string_view bytes);
  // Writes bytes one at a time with gap between them; false as send.
  bool drip(std::string_view bytes, std::chrono::milliseconds gap);
  // Waits until the server's release(), the peer's close or most has passed;
  // answers whether it was released.
  bool hold(std::chrono::milliseconds most);
  // Ends the connection with a reset instead of an orderly close.
  void reset();

  // The next request's head; false when none comes (the peer closed, the
  // head grew past 64 KiB, or the server stops).
  bool readRequest(Request& request);
  Ending ending() const;

 private:
  void close();
  // Waits until fd is ready for events; false when the peer hung up, the
  // server stops or until has passed.
  bool waitFor(short events, Clock::time_point until);
  // Sleeps until until unless the peer hangs up or the server stops first;
  // answers whether the time passed quietly.
  bool idle(Clock::time_point until);
  bool peerGone();

  int fd_;
  ServerState& server_;
  std::string pending_;  // bytes read past the last request head
  bool peerClosed_ = false;
  bool timedOut_ = false;
};

// Answers one request on a connection; true keeps the connection open for
// the next request.
using Script = std::function<bool(Connection&, const Request&)>;

class HostileServer {
 public:
  explicit HostileServer(Script script, std::chrono::seconds lifetime = std::chrono::seconds(30));
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // Binds an ephemeral port on 127.0.0.1 and answers every connection on a
  // thread of its own; false when no port could be had.
  bool start();
  // Binds and listens but never accepts; a connection of its own fills the
  // one-place queue, so a client's connect is never answered.
  bool startUnaccepting();
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by target.
  std::string url(const std::string& target) const;
  // Lets every hold() go on.
  void release();

  // ---- Records, from any thread
  std::vector<std::string> targets() const;
  uint64_t bytesSent() const;
  // Connections in hold() or drip() right now.
  int stalling() const;
  int connections() const;
  // One per accepted connection, in order of acceptance.
  std::vector<Ending> endings() const;

 private:
  bool listenOn(int backlog);
  void acceptLoop();
  void serve(int fd, size_t slot);

  Script script_;
  std::unique_ptr<ServerState> state_;
  int listenFd_ = -1;
  int fillerFd_ = -1;
  int port_ = -1;
  std::thread acceptor_;
  std::vector<std::thread> handlers_;  // the acceptor's only
};

// An Internet layer that sends the requests for chosen addresses to another
// one, as a name server pointing one page elsewhere would: the scheme asks
// for its site's page, the hostile server gets the request. Every other
// address, and everything else, goes to the inner layer unchanged.
class RoutedInternet final : public platform::Internet {
 public:
  explicit RoutedInternet(platform::Internet& inner) : inner_(inner) {}
  // Before the first open().
  void route(const std::string& address, const std::string& to) { routes_.push_back({address, to}); }

  std::shared_ptr<platform::InternetSession> open(const std::string& userAgent) override;

 private:
  class Session;
  struct Route {
    std::string address;
    std::string to;
  };

  platform::Internet& inner_;
  std::vector<Route> routes_;
};

}  // namespace hostile
