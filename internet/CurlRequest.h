#pragma once

// One request of a libcurl session: an easy handle that the session's multi
// handle drives whenever the request waits for something.
//
// Body bytes are handed over as they arrive: the body callback keeps one
// chunk, and while that chunk is not read out the transfer is paused, so a
// request never holds more than one chunk of curl's (16 KiB) however slowly
// it is read, and a paused transfer is not judged by the low-speed bound.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internet/Internet.h"

namespace platform {

class CurlSession;

class CurlRequest final : public InternetRequest {
 public:
  explicit CurlRequest(std::shared_ptr<CurlSession> session);
  ~CurlRequest() override;
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  // Sends the GET and waits for the final answer's headers (redirects
  // followed). Answers false when the request cannot be made or no answer
  // comes; error() tells why.
  bool start(const std::string& address, const std::vector<std::string>& headerLines, uint32_t flags);

  std::optional<uint32_t> statusCode() override;
  std::optional<size_t> read(char* buffer, size_t count) override;
  bool sendAgain(const std::string& extraHeaders) override;
  InternetError error() const override { return error_; }
  std::optional<std::string> headerValue(std::string_view name) const override;

  // The session tells the request that its transfer has ended.
  void finished(CURLcode result);

 private:
  using Clock = std::chrono::steady_clock;

  bool configure(const std::string& url, const std::string& scheme, uint32_t flags);
  bool configureProxy(const std::string& address);
  bool addHeaderLines(const std::vector<std::string>& lines);
  bool attach();
  void detach();
  // Keeps the cause of a failure unless one is kept already; answers false.
  bool note(InternetFailure failure, std::string message);
  // The same, and ends the transfer.
  bool fail(InternetFailure failure, std::string message);
  // Waits for the answer's headers; false when they never all come.
  bool awaitHeaders();
  // Drives the transfer until satisfied() holds or it ends; false when it
  // failed, was aborted or nothing arrived until giveUpAt_ (error_ says
  // which).
  bool pumpUntil(const std::function<bool()>& satisfied);
  // Every byte of the answer puts the end of the wait off by the read timeout.
  void heard();
  bool resume();
  size_t unread() const { return chunk_.size() - chunkRead_; }

  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  size_t takeBody(const char* data, size_t size);
  void takeHeaderLine(std::string_view line);
  void keepHeaderLine(std::string_view line);

  std::shared_ptr<CurlSession> session_;  // outlives easy_
  CURL* easy_;
  curl_slist* serverHeaders_ = nullptr;
  curl_slist* proxyHeaders_ = nullptr;
  std::string chunk_;
  size_t chunkRead_ = 0;
  bool attached_ = false;
  bool paused_ = false;
  bool failed_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  InternetError error_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  bool headersDone_ = false;
  long responseStatus_ = 0;
  std::vector<std::string> responseHeaders_;  // of the answer being read
  size_t headerBytes_ = 0;
  bool responseRedirects_ = false;
  Clock::time_point giveUpAt_;
};

}  // namespace platform
