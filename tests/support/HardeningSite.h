#pragma once

// The loopback site of the closing runs: NPC pages by id at
// "/?aion=npc_info&id=<id>" (an unknown id gets a 404), some of which stall.
// A stalled request waits until releaseStalled(); requests that come after
// it stall again, so one site serves many runs of the program, each with a
// server that hangs.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "tests/support/LoopbackServer.h"

namespace hardening {

class StallingSite {
 public:
  StallingSite();
  // Lets every stalled request go, so that the server can stop.
  ~StallingSite();
  StallingSite(const StallingSite&) = delete;
  StallingSite& operator=(const StallingSite&) = delete;

  bool start();
  // "127.0.0.1:<port>", what SiteHost is set to.
  std::string host() const;

  void setPage(const std::string& npcId, std::string html);
  // Requests for npcId stall from now on.
  void stallPage(const std::string& npcId);
  // Lets the requests stalled now go on (with their page).
  void releaseStalled();
  // Whether a request is stalled right now.
  bool stalling() const;
  // Requests that reached the site so far.
  size_t requestCount() const;

 private:
  void answer(const httplib::Request& request, httplib::Response& response);
  // Waits until the generation moves on (or the site closes or a long while
  // has passed).
  void stall(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, std::string> pages_;
  std::set<std::string> stalled_;
  uint64_t generation_ = 0;
  int stalledNow_ = 0;
  size_t requests_ = 0;
  bool closing_ = false;
  loopback::LoopbackServer server_;  // last: stops before the rest goes
};

}  // namespace hardening
