#pragma once

// The demo site: an HTTP server on the loopback interface that serves the
// generated NPC pages at "/?aion=npc_info&id=<digits>" (404 for anything
// else) and counts the requests per NPC id.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace demo {

class DemoSite {
 public:
  // Told of every request the site answers: the request target and the status.
  using RequestObserver = std::function<void(const std::string& target, int status)>;

  DemoSite();
  ~DemoSite();  // stops the server
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  // Set before start(); called on the server's threads.
  void setRequestObserver(RequestObserver observer);
  // Set before start(): every page gets this many generated rows (0, the
  // default: each NPC's own page).
  void setRowsPerPage(size_t rowCount);
  // Binds 127.0.0.1 at port (0: a free port) and serves on a thread of its
  // own. Answers false when the port cannot be bound or it already runs.
  bool start(int port);
  // The bound port; 0 before start().
  int port() const;
  void stop();

  // Requests answered with a page for this id, and in all (pages and 404s).
  size_t requestsFor(const std::string& npcId) const;
  size_t totalRequests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo
