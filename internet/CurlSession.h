#pragma once

// One Internet session on libcurl: a multi handle that drives the session's
// requests, the user agent, the proxy list and the abort flag.
// A session is used by one thread at a time; only abort() may come from
// another thread.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "internet/CurlInternet.h"

namespace platform {

class CurlSession final : public InternetSession, public std::enable_shared_from_this<CurlSession> {
 public:
  // Takes over the multi handle.
  CurlSession(std::shared_ptr<const CurlGlobal> global, CURLM* multi, std::string userAgent,
              const CurlSettings& settings);
  ~CurlSession() override;
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  bool setProxy(const std::string& proxyList) override;
  std::unique_ptr<InternetRequest> openUrl(const std::string& url, const std::string& extraHeaders,
                                           uint32_t flags) override;
  void abort() override;
  InternetError lastError() const override { return lastError_; }

  // For the session's requests.
  CURLM* multi() const { return multi_; }
  bool aborted() const { return aborted_.load(); }
  const CurlSettings& settings() const { return settings_; }
  const std::string& userAgent() const { return userAgent_; }
  const std::optional<std::string>& proxyList() const { return proxyList_; }
  // Moves every transfer on as far as it can go without waiting, and tells
  // each request whose transfer has ended. Answers false when curl fails.
  bool perform();
  // Waits up to timeout for network activity (or an abort).
  bool wait(std::chrono::milliseconds timeout);

 private:
  std::shared_ptr<const CurlGlobal> global_;  // outlives multi_
  CURLM* multi_;
  std::string userAgent_;
  CurlSettings settings_;
  std::optional<std::string> proxyList_;
  std::atomic<bool> aborted_{false};
  InternetError lastError_;
};

}  // namespace platform
