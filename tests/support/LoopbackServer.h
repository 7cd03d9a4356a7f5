#pragma once

// A small HTTP server on the loopback interface for end-to-end tests: handlers
// per path, an ephemeral port, and a way for a handler to stall until the
// test lets it go on (or the server stops), so slow and stuck servers can be
// played without sleeping.
//
//   LoopbackServer server;
//   server.get("/page", [](const httplib::Request&, httplib::Response& res) {
//     res.set_content("<html>...</html>", "text/html");
//   });
//   ASSERT_TRUE(server.start());
//   fetch(server.url("/page"));

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace loopback {

class LoopbackServer {
 public:
  using Handler = httplib::Server::Handler;

  LoopbackServer();
  // Stops the server.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Answers GET requests whose path matches pattern, a regular expression
  // over the whole path (".*" takes everything: a proxy sees absolute
  // addresses such as "http://127.0.0.1:8080/page" as paths). Register every
  // handler before start().
  LoopbackServer& get(const std::string& pattern, Handler handler);
  // Binds an ephemeral port on 127.0.0.1 and serves on threads of its own;
  // answers false when no port could be bound.
  bool start();
  // Releases stalled handlers, stops serving and waits for the server thread.
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string url(const std::string& path) const;
  httplib::Server& server() { return server_; }

  // For a handler (or content provider) that stalls: waits until release()
  // or stop() or maxWait has passed; answers whether it was let go.
  bool hold(std::chrono::milliseconds maxWait);
  void release();
  // Whether some handler is stalled in hold() right now.
  bool holding() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool letGo_ = false;
  int holders_ = 0;
};

}  // namespace loopback
