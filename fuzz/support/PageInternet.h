#pragma once

// An Internet layer that answers every address with status 200 and one fixed
// page, handed out in reads of at most 1,025 bytes (what the downloader asks
// for), so that a fuzz target can put any bytes into the downloader's hands
// without a network. It counts the body bytes handed out, so the target can
// tell that the whole page went in.
//
// The page is set on the user-interface thread while no download runs; the
// downloader's worker reads it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "internet/Internet.h"

namespace fuzzsupport {

class PageInternet final : public platform::Internet {
 public:
  static constexpr size_t largestRead = 1025;

  // The body of every later answer; the body handed out so far starts at 0.
  void setPage(std::string_view page);
  size_t bytesHandedOut() const { return handedOut_.load(); }

  std::shared_ptr<platform::InternetSession> open(const std::string& userAgent) override;

  // Copies up to count bytes of the page from position on (never more than
  // largestRead) into buffer; answers how many.
  size_t handOut(size_t position, char* buffer, size_t count);

 private:
  std::string page_;
  std::atomic<size_t> handedOut_{0};
};

}  // namespace fuzzsupport
