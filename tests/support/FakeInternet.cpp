/*
 * Plays a scripted network and journals the calls made on it. FakeInternet owns the script and the
 * journal; the sessions and requests it hands out keep references to it, so it must outlive them.
 * A request walks through the answers, one piece per read and one answer per sendAgain, and shares
 * its session's abort flag. The journal has a mutex, the script has none.
 */
#include "tests/support/FakeInternet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace fakenet {

namespace {

class FakeRequest final : public platform::InternetRequest {
 public:
  FakeRequest(FakeInternet& internet, const std::atomic<bool>& aborted) : internet_(internet), aborted_(aborted) {}
  ~FakeRequest() override { internet_.note("closeRequest"); }

  std::optional<uint32_t> statusCode() override {
    internet_.note("status");
    return answer().status;
  }

  std::optional<size_t> read(char* buffer, size_t count) override {
    ++reads_;
    // Runs without the journal's lock, so it may block or wait for an entry. It comes before the
    // abort check, so an abort during the wait makes this same read fail.
    if (internet_.beforeRead) internet_.beforeRead(reads_);
    const FakeAnswer& current = answer();
    std::optional<size_t> n;
    if (aborted_) {
      n = std::nullopt;
    } else if (piece_ < current.pieces.size()) {
      // The piece is used up even when it is longer than count: with 10 bytes and a count of 4 the
      // other 6 are never handed out, so pieces should fit the reader's buffer.
      const std::string& bytes = current.pieces[piece_++];
      n = std::min(count, bytes.size());
      std::memcpy(buffer, bytes.data(), *n);
    } else if (!current.failsAtEnd) {
      // With failsAtEnd set n stays empty, which reports a failed read instead of the end of the
      // data.
      n = 0;
    }
    internet_.note("read " + std::to_string(count) + " -> " + (n ? std::to_string(*n) : "failed"));
    return n;
  }

  bool sendAgain(const std::string& extraHeaders) override {
    internet_.note("sendAgain [" + extraHeaders + "]");
    // Moves on even past the last answer; from then on answer() gives one without a status whose
    // reads fail. reads_ is not reset, so beforeRead numbers go on across answers.
    ++answer_;
    piece_ = 0;
    return answer_ < internet_.answers.size();
  }

 private:
  const FakeAnswer& answer() const {
    static const FakeAnswer none{std::nullopt, {}, true};
    return answer_ < internet_.answers.size() ? internet_.answers[answer_] : none;
  }

  FakeInternet& internet_;
  // Refers to the flag inside the session, so the session must outlive its requests.
  const std::atomic<bool>& aborted_;
  size_t answer_ = 0;
  size_t piece_ = 0;
  int reads_ = 0;
};

class FakeSession final : public platform::InternetSession {
 public:
  explicit FakeSession(FakeInternet& internet) : internet_(internet) {}
  ~FakeSession() override { internet_.note("closeSession"); }

  bool setProxy(const std::string& proxyList) override {
    internet_.note("setProxy " + proxyList);
    return true;
  }
  std::unique_ptr<platform::InternetRequest> openUrl(const std::string& url, const std::string& extraHeaders,
                                                     uint32_t flags) override {
    // The entry stays plain only for exactly these two flags; another combination shows up as a
    // changed journal line.
    internet_.note("openUrl " + url + " [" + extraHeaders + "]" +
                   (flags == (platform::INTERNET_FLAG_RELOAD | platform::INTERNET_FLAG_NO_AUTH) ? "" : " odd flags"));
    if (internet_.failOpenUrl || aborted_) return nullptr;
    return std::make_unique<FakeRequest>(internet_, aborted_);
  }
  void abort() override {
    // Set before the journal entry, so a test that waited for "abort" knows that reads now fail.
    aborted_ = true;
    internet_.note("abort");
  }

 private:
  FakeInternet& internet_;
  std::atomic<bool> aborted_{false};
};

}  // namespace

std::shared_ptr<platform::InternetSession> FakeInternet::open(const std::string& userAgent) {
  note("open " + userAgent);
  if (failOpen) return nullptr;
  return std::make_shared<FakeSession>(*this);
}

void FakeInternet::reset() {
  failOpen = false;
  failOpenUrl = false;
  answers = {FakeAnswer{}};
  beforeRead = nullptr;
  // The lock covers the journal alone; the script fields above are reset without it, so call this
  // while no download runs.
  std::lock_guard lock(mutex_);
  journal_.clear();
}

std::vector<std::string> FakeInternet::journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

bool FakeInternet::waitForEntry(const std::string& entry, int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The journal is searched before the first wait, so an entry written earlier returns at once.
  return noted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return std::find(journal_.begin(), journal_.end(), entry) != journal_.end(); });
}

void FakeInternet::note(const std::string& entry) {
  std::lock_guard lock(mutex_);
  journal_.push_back(entry);
  noted_.notify_all();
}

}  // namespace fakenet
