/*
 * Sets up libcurl for the layer and gives each new session a fresh multi handle and a share of
 * that set-up. Opening answers null when the set-up or the handle could not be had.
 */
#include "internet/CurlInternet.h"

#include <curl/curl.h>

#include "internet/CurlSession.h"

namespace platform {

CurlGlobal::CurlGlobal() : initialised_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}

CurlGlobal::~CurlGlobal() {
  if (initialised_) curl_global_cleanup();
}

CurlInternet::CurlInternet(CurlSettings settings) : settings_(settings), global_(std::make_shared<CurlGlobal>()) {}

std::shared_ptr<InternetSession> CurlInternet::open(const std::string& userAgent) {
  if (!global_->initialised()) return nullptr;
  CURLM* multi = curl_multi_init();
  if (!multi) return nullptr;
  return std::make_shared<CurlSession>(global_, multi, userAgent, settings_);
}

}  // namespace platform
