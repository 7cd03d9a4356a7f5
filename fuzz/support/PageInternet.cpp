/*
 * Serves one page held in memory through the session and request interfaces. Opening a session or
 * an address touches no network; each request keeps its own position and draws bytes through
 * handOut, which copies them and adds to one count shared by all requests. Sessions and requests
 * hold plain references to the layer, so it must outlive them.
 */
#include "fuzz/support/PageInternet.h"

#include <algorithm>
#include <cstring>

namespace fuzzsupport {

namespace {

// Shared by a session and its requests, so a request keeps working (or
// failing) after its session has closed.
using AbortFlag = std::shared_ptr<std::atomic<bool>>;

class PageRequest final : public platform::InternetRequest {
 public:
  PageRequest(PageInternet& internet, AbortFlag aborted) : internet_(internet), aborted_(std::move(aborted)) {}

  std::optional<uint32_t> statusCode() override { return 200; }

  std::optional<size_t> read(char* buffer, size_t count) override {
    // Tested before anything is copied, so a read begun after the abort fails and adds nothing to
    // the count.
    if (*aborted_) return std::nullopt;
    size_t n = internet_.handOut(position_, buffer, count);
    position_ += n;
    return n;
  }

  // Only a 407 leads to a second sending, and this layer never answers one.
  bool sendAgain(const std::string&) override { return false; }

 private:
  PageInternet& internet_;
  AbortFlag aborted_;
  size_t position_ = 0;
};

class PageSession final : public platform::InternetSession {
 public:
  explicit PageSession(PageInternet& internet) : internet_(internet) {}

  bool setProxy(const std::string&) override { return true; }
  std::unique_ptr<platform::InternetRequest> openUrl(const std::string&, const std::string&, uint32_t) override {
    if (*aborted_) return nullptr;
    return std::make_unique<PageRequest>(internet_, aborted_);
  }
  void abort() override { *aborted_ = true; }

 private:
  PageInternet& internet_;
  AbortFlag aborted_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

void PageInternet::setPage(std::string_view page) {
  page_.assign(page);
  handedOut_ = 0;
}

std::shared_ptr<platform::InternetSession> PageInternet::open(const std::string&) {
  return std::make_shared<PageSession>(*this);
}

size_t PageInternet::handOut(size_t position, char* buffer, size_t count) {
  // The inner min keeps the subtraction from wrapping when position lies past the end. A page of
  // 1,500 bytes read 1,025 at a time gives 1,025, then 475, then 0.
  size_t n = std::min({count, largestRead, page_.size() - std::min(position, page_.size())});
  std::memcpy(buffer, page_.data() + position, n);
  handedOut_ += n;
  return n;
}

}  // namespace fuzzsupport
