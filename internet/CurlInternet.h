#pragma once

// The Internet layer on libcurl. Each session has a multi handle of its own,
// so a session's connections die with it and nothing is shared between
// downloads; each request is one easy handle driven by that multi handle on
// the thread that reads it.

#include <chrono>
#include <memory>
#include <string>

#include "internet/Internet.h"

namespace platform {

struct CurlSettings {
  // Connecting (name lookup and handshakes included) gives up after this.
  std::chrono::milliseconds connectTimeout{60000};
  // A wait for the answer (its headers or a read of its body) that hears
  // nothing for this long ends, failing; the wait for the first bytes has the
  // connect allowance on top.
  std::chrono::milliseconds readTimeout{60000};
  // A transfer slower than lowSpeedLimit bytes a second for lowSpeedTime ends.
  long lowSpeedLimit = 4;
  std::chrono::seconds lowSpeedTime{60};
  long maxRedirects = 20;
};

// libcurl's global set-up, held by the layer and by every session it opens,
// so that a session still winding down on a worker thread outlives the layer
// object safely.
class CurlGlobal {
 public:
  CurlGlobal();
  ~CurlGlobal();
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
  bool initialised() const { return initialised_; }

 private:
  bool initialised_;
};

class CurlInternet final : public Internet {
 public:
  // Initialises libcurl; make the first one on the main thread before any
  // other thread runs.
  explicit CurlInternet(CurlSettings settings = {});

  std::shared_ptr<InternetSession> open(const std::string& userAgent) override;

 private:
  CurlSettings settings_;
  std::shared_ptr<const CurlGlobal> global_;
};

}  // namespace platform
