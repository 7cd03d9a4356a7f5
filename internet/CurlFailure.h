#pragma once

// How a libcurl result reads as the cause of a failed request.

#include <curl/curl.h>

#include "internet/Internet.h"

namespace platform {

// How far the transfer had come: a scheme refused after a redirect is a
// refused redirect, and one refused after connecting is the answer's (curl
// takes an answer that is no HTTP for HTTP/0.9, which it does not speak).
struct CurlProgress {
  bool redirected = false;
  bool connected = false;
};

// result: the transfer's end; message: curl's error buffer (empty: curl's
// text for the code stands in).
InternetError curlError(CURLcode result, const char* message, CurlProgress progress);

}  // namespace platform
