/*
 * Runs the libcurl side of a session. openUrl checks and splits the texts, then hands them to a
 * CurlRequest, which holds a shared pointer to the session and gets the shared multi handle moved
 * on through perform and wait. Transfers that end are reported back to their request from perform.
 * The abort flag is never cleared, so every later openUrl fails.
 */
#include "internet/CurlSession.h"

#include "internet/CurlRequest.h"
#include "internet/InternetText.h"

namespace platform {

CurlSession::CurlSession(std::shared_ptr<const CurlGlobal> global, CURLM* multi, std::string userAgent,
                         const CurlSettings& settings)
    : global_(std::move(global)), multi_(multi), userAgent_(std::move(userAgent)), settings_(settings) {}

CurlSession::~CurlSession() { curl_multi_cleanup(multi_); }

bool CurlSession::setProxy(const std::string& proxyList) {
  // A list is kept only if http or https gets a proxy from it; a refused list leaves the earlier
  // one in force.
  if (proxyForScheme(proxyList, "http").empty() && proxyForScheme(proxyList, "https").empty()) return false;
  proxyList_ = proxyList;
  return true;
}

std::unique_ptr<InternetRequest> CurlSession::openUrl(const std::string& url, const std::string& extraHeaders,
                                                      uint32_t flags) {
  lastError_ = {};
  if (aborted()) return lastError_ = {InternetFailure::Aborted, "the session was stopped"}, nullptr;
  std::optional<std::string> address = encodeAddress(url);
  if (!address) return lastError_ = {InternetFailure::BadAddress, "the address holds a control character"}, nullptr;
  std::optional<std::vector<std::string>> headerLines = splitHeaderLines(extraHeaders);
  if (!headerLines) return lastError_ = {InternetFailure::Other, "a header line holds a control character"}, nullptr;
  // shared_from_this needs the session to be owned by a shared_ptr already.
  auto request = std::make_unique<CurlRequest>(shared_from_this());
  // The error is copied out before the return destroys the request.
  if (!request->start(*address, *headerLines, flags)) return lastError_ = request->error(), nullptr;
  return request;
}

void CurlSession::abort() {
  // The flag is set before the wake-up, so a wait that is cut short already finds it.
  aborted_.store(true);
  // A failed wake-up only delays the end: waits are never longer than a second.
  (void)curl_multi_wakeup(multi_);
}

bool CurlSession::perform() {
  int running = 0;
  if (curl_multi_perform(multi_, &running) != CURLM_OK) return false;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    if (curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner) != CURLE_OK || !owner) return false;
    reinterpret_cast<CurlRequest*>(owner)->finished(message->data.result);
  }
  return true;
}

bool CurlSession::wait(std::chrono::milliseconds timeout) {
  constexpr std::chrono::milliseconds longestWait{1000};
  // The cap comes before the cast, so a huge timeout cannot overflow int: 2500 ms becomes 1000. A
  // negative one becomes 0, as curl_multi_poll refuses negative values.
  int waitMs = static_cast<int>(std::min(timeout, longestWait).count());
  return curl_multi_poll(multi_, nullptr, 0, waitMs < 0 ? 0 : waitMs, nullptr) == CURLM_OK;
}

}  // namespace platform
