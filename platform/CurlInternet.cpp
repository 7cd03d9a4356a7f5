/*
 * Starts libcurl for the object's lifetime and gives each session a multi handle of its own; open
 * answers null if either cannot be had.
 */
#include "platform/CurlInternet.h"

#include <curl/curl.h>

#include "platform/CurlSession.h"

namespace platform {

CurlInternet::CurlInternet(CurlSettings settings)
    : settings_(settings), initialised_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

CurlInternet::~CurlInternet() {
  // Only a successful init is paired with a cleanup.
  if (initialised_) curl_global_cleanup();
}

std::shared_ptr<InternetSession> CurlInternet::open(const std::string& userAgent) {
  if (!initialised_) return nullptr;
  CURLM* multi = curl_multi_init();
  if (!multi) return nullptr;
  return std::make_shared<CurlSession>(multi, userAgent, settings_);
}

}  // namespace platform
