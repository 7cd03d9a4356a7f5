#pragma once

// An NPC site on the loopback interface whose pages misbehave on cue, for
// the batch tool's end-to-end tests: each NPC id may have a script of
// answers, one per request and the last one repeated (503 twice, then the
// page); ids without one get their demo page. Every request is recorded
// with its time.

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/HostileServer.h"

namespace flaky {

struct Answer {
  int status = 200;
  std::string headers = {};  // extra header lines, each ending in "\r\n"
  bool page = true;          // the body: the demo page of the id, or a line of text
  bool reset = false;        // the connection is reset half way through the body
};

struct Request {
  std::string npcId;  // empty for a target that is no NPC page
  std::chrono::steady_clock::time_point at;
};

class FlakySite {
 public:
  FlakySite();
  // Before start().
  void script(const std::string& npcId, std::vector<Answer> answers);
  bool start() { return server_.start(); }
  // "127.0.0.1:<port>", for --site-host.
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  std::vector<Request> requests() const;
  size_t requestsFor(const std::string& npcId) const;

 private:
  bool answer(hostile::Connection& connection, const hostile::Request& request);
  Answer next(const std::string& npcId);

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Answer>> scripts_;
  std::map<std::string, size_t> served_;
  std::vector<Request> requests_;
  hostile::HostileServer server_;
};

}  // namespace flaky
