/*
 * Sorts libcurl's result codes into the layer's few causes and pairs each failure with a text.
 * Success returns early with no message set. The code alone decides the cause, except where an
 * address or login was refused: there the progress of the transfer decides too.
 */
#include "internet/CurlFailure.h"

namespace platform {

namespace {

InternetFailure failureOf(CURLcode result, CurlProgress progress) {
  switch (result) {
    case CURLE_OK:
      return InternetFailure::None;
    // The redirect is tested first, since a redirected transfer has normally connected as well:
    // redirected and connected gives RedirectRefused, connected alone BadAnswer, neither
    // BadAddress. CURLE_LOGIN_DENIED belongs here because curl also returns it for a user name in
    // the address when CURLOPT_DISALLOW_USERNAME_IN_URL is set.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_LOGIN_DENIED:
      if (progress.redirected) return InternetFailure::RedirectRefused;
      return progress.connected ? InternetFailure::BadAnswer : InternetFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return InternetFailure::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return InternetFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return InternetFailure::TimedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return InternetFailure::Reset;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return InternetFailure::BadAnswer;
    case CURLE_TOO_MANY_REDIRECTS:
      return InternetFailure::RedirectRefused;
    case CURLE_FILESIZE_EXCEEDED:
      return InternetFailure::TooBig;
    case CURLE_ABORTED_BY_CALLBACK:
      return InternetFailure::Aborted;
    default:
      return InternetFailure::Other;
  }
}

}  // namespace

InternetError curlError(CURLcode result, const char* message, CurlProgress progress) {
  InternetError error;
  error.failure = failureOf(result, progress);
  if (error.failure == InternetFailure::None) return error;
  error.message = message && *message ? message : curl_easy_strerror(result);
  return error;
}

}  // namespace platform
