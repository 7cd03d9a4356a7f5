#pragma once

// A scripted Internet layer for downloader tests: each answer gives the
// status and the exact pieces each read hands out, and every call the
// downloader makes is written to a journal, so tests can check read sizes,
// headers and the order of calls exactly. Safe to use from a worker thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "internet/Internet.h"

namespace fakenet {

struct FakeAnswer {
  std::optional<uint32_t> status = 200;
  // One piece per read, in order; after the last the reads answer 0, or fail
  // when failsAtEnd is set.
  std::vector<std::string> pieces;
  bool failsAtEnd = false;
};

class FakeInternet final : public platform::Internet {
 public:
  // No Internet handle at all.
  bool failOpen = false;
  // Every openUrl fails.
  bool failOpenUrl = false;
  // The request's first answer, then one per sendAgain.
  std::vector<FakeAnswer> answers{FakeAnswer{}};
  // Called (on the reading thread) before the read with that number (1-based)
  // hands out its piece; may block, as a slow network does.
  std::function<void(int)> beforeRead;

  std::shared_ptr<platform::InternetSession> open(const std::string& userAgent) override;
  // Back to a fresh script (one empty 200 answer) and an empty journal.
  void reset();

  // "open <agent>", "setProxy <list>", "openUrl <url> [<headers>]", "status",
  // "read <count> -> <n>" (or "-> failed"), "sendAgain [<headers>]",
  // "closeRequest", "closeSession", "abort".
  std::vector<std::string> journal() const;
  // Waits (up to timeoutMs) until the journal holds entry.
  bool waitForEntry(const std::string& entry, int timeoutMs);
  void note(const std::string& entry);

 private:
  mutable std::mutex mutex_;
  std::condition_variable noted_;
  std::vector<std::string> journal_;
};

}  // namespace fakenet
