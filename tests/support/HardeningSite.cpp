/*
 * Serves pages by id over loopback and holds back the answers for chosen ids. The server's handler
 * counts each request, lets it wait if its id is marked, and then sends the page or a 404. One
 * mutex guards the tables and counters, and the wait gives it up so that other requests and
 * callers can go on.
 */
#include "tests/support/HardeningSite.h"

namespace hardening {

namespace {

// A stalled request gives up after this, whatever happens: no test waits so
// long, so a run that did would show as a hang, not pass.
constexpr auto longestStall = std::chrono::seconds(60);

}  // namespace

StallingSite::StallingSite() {
  server_.get("/", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
}

StallingSite::~StallingSite() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  released_.notify_all();
  server_.stop();
}

bool StallingSite::start() { return server_.start(); }

std::string StallingSite::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

void StallingSite::setPage(const std::string& npcId, std::string html) {
  std::lock_guard lock(mutex_);
  pages_[npcId] = std::move(html);
}

void StallingSite::stallPage(const std::string& npcId) {
  std::lock_guard lock(mutex_);
  stalled_.insert(npcId);
}

void StallingSite::releaseStalled() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  released_.notify_all();
}

bool StallingSite::stalling() const {
  std::lock_guard lock(mutex_);
  return stalledNow_ > 0;
}

size_t StallingSite::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void StallingSite::answer(const httplib::Request& request, httplib::Response& response) {
  std::string id = request.get_param_value("id");
  std::unique_lock lock(mutex_);
  ++requests_;
  if (stalled_.count(id)) stall(lock);
  // Looked up after the stall, so a page set during the wait is the one sent.
  auto page = pages_.find(id);
  if (page == pages_.end() || request.get_param_value("aion") != "npc_info") {
    response.status = 404;
    return;
  }
  response.set_content(page->second, "text/html; charset=windows-1251");
}

void StallingSite::stall(std::unique_lock<std::mutex>& lock) {
  // Each waiter keeps the generation it began in: one that began at 4 goes on when a release makes
  // it 5, while a request arriving after that keeps 5 and waits for 6.
  uint64_t generation = generation_;
  ++stalledNow_;
  released_.wait_for(lock, longestStall, [&] { return closing_ || generation_ != generation; });
  --stalledNow_;
}

}  // namespace hardening
