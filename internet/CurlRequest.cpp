/*
 * Runs one HTTP transfer as a blocking request on top of curl's callbacks. Starting it configures
 * the easy handle, attaches it to the session's multi handle and pumps until the final answer's
 * headers are in; reading pumps again whenever the buffered piece of body is used up. The
 * callbacks run inside that pumping and leave their results in members, which the pumping loop
 * then tests. A failure is recorded once, and the first cause stays until the request is sent
 * again.
 */
#include "internet/CurlRequest.h"

#include <algorithm>
#include <cstring>

#include "internet/CurlFailure.h"
#include "internet/CurlSession.h"
#include "internet/InternetText.h"

namespace platform {

namespace {

// curl_easy_setopt is variadic and converts nothing, so numeric options must arrive as long; hence
// the 1L literals and the casts at the calls.
template <class T>
bool setOption(CURL* easy, CURLoption option, T value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

struct ParsedAddress {
  std::string url;
  std::string scheme;
};

// curl's own reading of the address; no scheme is guessed, so a text such as
// "12345" is no address.
std::optional<ParsedAddress> parseAddress(const std::string& address) {
  CURLU* handle = curl_url();
  if (!handle) return std::nullopt;
  char* url = nullptr;
  char* scheme = nullptr;
  std::optional<ParsedAddress> parsed;
  if (curl_url_set(handle, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_URL, &url, 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
    parsed = ParsedAddress{url, scheme};
  }
  // Reached on failure too: url may be set while scheme is still null, and curl_free accepts null.
  // The parsed strings are copies by now.
  curl_free(url);
  curl_free(scheme);
  curl_url_cleanup(handle);
  return parsed;
}

// The status of a status line ("HTTP/1.1 200 OK"); 0 for any other line.
long statusOfLine(std::string_view line) {
  // In "HTTP/1.1 200 OK" the blank is at 8, so at least 12 characters are needed, and the digits
  // at 9 to 11 build 2, 20, 200.
  if (!line.starts_with("HTTP/")) return 0;
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos || line.size() < blank + 4) return 0;
  long status = 0;
  for (char c : line.substr(blank + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

}  // namespace

// Holding the session keeps its multi handle there for detach. A null easy handle is reported by
// start.
CurlRequest::CurlRequest(std::shared_ptr<CurlSession> session)
    : session_(std::move(session)), easy_(curl_easy_init()) {}

// The order matters: the easy handle must leave the multi handle before its cleanup, and the
// header lists are freed last because curl keeps pointers to them, not copies.
CurlRequest::~CurlRequest() {
  detach();
  if (easy_) curl_easy_cleanup(easy_);
  curl_slist_free_all(serverHeaders_);
  curl_slist_free_all(proxyHeaders_);
}

bool CurlRequest::start(const std::string& address, const std::vector<std::string>& headerLines, uint32_t flags) {
  if (!easy_) return fail(InternetFailure::Other, "curl_easy_init failed");
  std::optional<ParsedAddress> parsed = parseAddress(address);
  if (!parsed) return fail(InternetFailure::BadAddress, "the address cannot be parsed");
  if (!configure(parsed->url, parsed->scheme, flags) || !addHeaderLines(headerLines))
    return fail(InternetFailure::Other, "curl refused a setting");
  if ((flags & INTERNET_FLAG_RELOAD) && !addHeaderLines({"Cache-Control: no-cache", "Pragma: no-cache"}))
    return fail(InternetFailure::Other, "curl refused a header");
  if (!attach()) return fail(InternetFailure::Other, "curl_multi_add_handle failed");
  return awaitHeaders();
}

bool CurlRequest::awaitHeaders() {
  // Connecting has an allowance of its own before the silence counts.
  const CurlSettings& settings = session_->settings();
  // With the default settings this is 120 seconds; the first header or body bytes replace it with
  // 60 seconds from their arrival.
  giveUpAt_ = Clock::now() + settings.connectTimeout + settings.readTimeout;
  if (!pumpUntil([this] { return headersDone_; })) return false;
  // curl takes an answer cut off inside its headers for a whole one.
  return headersDone_ || fail(InternetFailure::BadAnswer, "the answer ended inside its headers");
}

// Called by both callbacks, and by read before it waits, so time the caller spends between reads
// does not count as silence.
void CurlRequest::heard() { giveUpAt_ = Clock::now() + session_->settings().readTimeout; }

bool CurlRequest::configure(const std::string& url, const std::string& scheme, uint32_t flags) {
  const CurlSettings& settings = session_->settings();
  long refuseCredentials = (flags & INTERNET_FLAG_NO_AUTH) ? 1L : 0L;
  // The chain stops at the first refused option. curl copies the string options, but keeps the
  // bare pointers to this object and its error buffer, so the request must stay at one address
  // while the easy handle lives. Suppressing the CONNECT headers keeps a proxy's tunnel reply from
  // being taken for the server's answer.
  return setOption(easy_, CURLOPT_URL, url.c_str()) && setOption(easy_, CURLOPT_PROTOCOLS_STR, "http,https") &&
         setOption(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") && setOption(easy_, CURLOPT_FOLLOWLOCATION, 1L) &&
         setOption(easy_, CURLOPT_MAXREDIRS, settings.maxRedirects) &&
         setOption(easy_, CURLOPT_DISALLOW_USERNAME_IN_URL, refuseCredentials) &&
         setOption(easy_, CURLOPT_USERAGENT, session_->userAgent().c_str()) &&
         setOption(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
         setOption(easy_, CURLOPT_NOSIGNAL, 1L) && setOption(easy_, CURLOPT_QUICK_EXIT, 1L) &&
         setOption(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count())) &&
         setOption(easy_, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimit) &&
         setOption(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.lowSpeedTime.count())) &&
         setOption(easy_, CURLOPT_SSL_VERIFYPEER, 1L) && setOption(easy_, CURLOPT_SSL_VERIFYHOST, 2L) &&
         setOption(easy_, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) && setOption(easy_, CURLOPT_PROXY_SSL_VERIFYHOST, 2L) &&
         setOption(easy_, CURLOPT_HEADEROPT, CURLHEADER_SEPARATE) &&
         setOption(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) && setOption(easy_, CURLOPT_WRITEFUNCTION, onBody) &&
         setOption(easy_, CURLOPT_WRITEDATA, this) && setOption(easy_, CURLOPT_HEADERFUNCTION, onHeader) &&
         setOption(easy_, CURLOPT_HEADERDATA, this) && setOption(easy_, CURLOPT_PRIVATE, this) &&
         setOption(easy_, CURLOPT_ERRORBUFFER, errorBuffer_) && configureProxy(scheme);
}

bool CurlRequest::configureProxy(const std::string& scheme) {
  const std::optional<std::string>& proxyList = session_->proxyList();
  if (!proxyList) return true;  // the system's own settings
  // A list without a proxy for this scheme gives none, as a list without any
  // does: the system's settings stay.
  std::string proxy = proxyForScheme(*proxyList, scheme);
  if (proxy.empty()) return true;
  // A proxy set on the session has no bypass list: an empty NOPROXY keeps
  // the environment's from applying.
  return setOption(easy_, CURLOPT_PROXY, proxy.c_str()) && setOption(easy_, CURLOPT_NOPROXY, "");
}

bool CurlRequest::addHeaderLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    curl_slist*& list = isProxyHeader(line) ? proxyHeaders_ : serverHeaders_;
    // On failure the append returns null and leaves the old list intact, so the result is checked
    // before it replaces the list; otherwise the old one would leak.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) return false;
    list = grown;
  }
  // Set after the loop because the first append to an empty list creates its head. Lines from
  // earlier calls stay in the lists.
  return setOption(easy_, CURLOPT_HTTPHEADER, serverHeaders_) && setOption(easy_, CURLOPT_PROXYHEADER, proxyHeaders_);
}

bool CurlRequest::attach() {
  if (curl_multi_add_handle(session_->multi(), easy_) != CURLM_OK) return false;
  attached_ = true;
  return true;
}

void CurlRequest::detach() {
  if (!attached_) return;
  attached_ = false;
  // Removal fails only for a handle the multi handle does not hold; there is
  // nothing left to undo then.
  (void)curl_multi_remove_handle(session_->multi(), easy_);
}

// Records a cause without ending the transfer. It returns false so that callers can return it
// directly.
bool CurlRequest::note(InternetFailure failure, std::string message) {
  if (error_.failure == InternetFailure::None) error_ = {failure, std::move(message)};
  return false;
}

// Also ends the transfer: it is detached, and failed_ keeps read from pumping it again.
bool CurlRequest::fail(InternetFailure failure, std::string message) {
  note(failure, std::move(message));
  failed_ = true;
  detach();
  return false;
}

void CurlRequest::finished(CURLcode result) {
  done_ = true;
  result_ = result;
  if (result == CURLE_OK) return;
  long redirects = 0;
  long port = 0;
  (void)curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
  (void)curl_easy_getinfo(easy_, CURLINFO_PRIMARY_PORT, &port);
  // A redirect count above 0 means a redirect was followed, and a port above 0 that a connection
  // was made; curlError needs both to judge a refused address.
  InternetError error = curlError(result, errorBuffer_, {redirects > 0, port > 0});
  note(error.failure, std::move(error.message));
}

// True means satisfied or ended without error, so callers test their condition again. The
// condition is tested before done_, so bytes that arrive in the same round as the end are not
// lost.
bool CurlRequest::pumpUntil(const std::function<bool()>& satisfied) {
  for (;;) {
    if (session_->aborted()) return fail(InternetFailure::Aborted, "the session was stopped");
    if (!session_->perform()) return fail(InternetFailure::Other, "curl_multi_perform failed");
    if (satisfied()) return true;
    if (done_) {
      detach();
      return result_ == CURLE_OK;
    }
    // Rounding up turns a remaining 0.4 ms into 1 ms; rounding down would time out early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUpAt_ - Clock::now());
    if (left.count() <= 0) return fail(InternetFailure::TimedOut, "nothing heard from the server for too long");
    // The cap of one second bounds how long an abort can go unseen if the wait is not woken.
    if (!session_->wait(std::min(left, std::chrono::milliseconds{1000})))
      return fail(InternetFailure::Other, "curl_multi_poll failed");
  }
}

bool CurlRequest::resume() {
  // Cleared before the call because curl may deliver the withheld bytes inside it, and takeBody
  // may then pause again; clearing it afterwards would lose that pause.
  paused_ = false;
  if (curl_easy_pause(easy_, CURLPAUSE_CONT) != CURLE_OK) return fail(InternetFailure::Other, "curl_easy_pause failed");
  return true;
}

std::optional<uint32_t> CurlRequest::statusCode() {
  long status = 0;
  if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status <= 0) return std::nullopt;
  return static_cast<uint32_t>(status);
}

std::optional<size_t> CurlRequest::read(char* buffer, size_t count) {
  if (session_->aborted()) return note(InternetFailure::Aborted, "the session was stopped"), std::nullopt;
  // Buffered bytes are used up before the transfer is driven on. A piece of 1,500 bytes read with
  // a count of 1,025 gives 1,025, then 475 without pumping. The second test of unread is needed
  // because resume may already have filled the buffer.
  if (unread() == 0 && !failed_ && !done_) {
    if (paused_ && !resume()) return std::nullopt;
    heard();
    if (unread() == 0) pumpUntil([this] { return unread() > 0; });
  }
  if (unread() > 0) {
    size_t n = std::min(count, unread());
    std::memcpy(buffer, chunk_.data() + chunkRead_, n);
    chunkRead_ += n;
    return n;
  }
  // Nothing is left to give: no value means failure, 0 the regular end of the body.
  if (failed_ || result_ != CURLE_OK) return std::nullopt;
  return 0;
}

bool CurlRequest::sendAgain(const std::string& extraHeaders) {
  std::optional<std::vector<std::string>> lines = splitHeaderLines(extraHeaders);
  if (session_->aborted()) return note(InternetFailure::Aborted, "the session was stopped");
  if (!lines) return note(InternetFailure::Other, "a header line holds a control character");
  // The new lines have been checked by now, so a refused text leaves the current answer attached
  // and readable. The easy handle keeps the options start gave it.
  detach();
  if (!addHeaderLines(*lines)) return fail(InternetFailure::Other, "curl refused a header");
  // Left in place, old body bytes would be read as the new answer's, and an old error text could
  // be reported for a new failure.
  chunk_.clear();
  chunkRead_ = 0;
  paused_ = failed_ = done_ = headersDone_ = responseRedirects_ = false;
  result_ = CURLE_OK;
  error_ = {};
  errorBuffer_[0] = '\0';
  responseStatus_ = 0;
  if (!attach()) return fail(InternetFailure::Other, "curl_multi_add_handle failed");
  return awaitHeaders();
}

// An answer's fields are kept up to a bound: a server that sends megabytes
// of them gets the first ones asked about.
void CurlRequest::keepHeaderLine(std::string_view line) {
  constexpr size_t keptBytes = 64 * 1024;
  // A line that would pass the bound is skipped, but a shorter one may still fit: with 65,500
  // bytes kept, 40 more are refused and 30 accepted. Lines after the final headers, such as
  // trailers, are not kept.
  if (headersDone_ || line.find(':') == std::string_view::npos || headerBytes_ + line.size() > keptBytes) return;
  headerBytes_ += line.size();
  responseHeaders_.emplace_back(line);
}

std::optional<std::string> CurlRequest::headerValue(std::string_view name) const {
  for (const std::string& line : responseHeaders_) {
    // The colon must follow the name directly, so "Location" does not match "Location-X: a".
    if (line.size() <= name.size() || line[name.size()] != ':' || !startsWithNoCase(line, name)) continue;
    size_t start = line.find_first_not_of(" \t", name.size() + 1);
    size_t end = line.find_last_not_of(" \t\r\n");
    // For "X:\r\n" start is 2 and end is 1: the field is present but empty, which differs from the
    // missing field's nullopt.
    if (start == std::string::npos || end < start) return std::string();
    return line.substr(start, end - start + 1);
  }
  return std::nullopt;
}

size_t CurlRequest::onBody(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  request->heard();
  return request->takeBody(data, size * count);
}

size_t CurlRequest::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  request->heard();
  request->takeHeaderLine(std::string_view(data, size * count));
  return size * count;
}

size_t CurlRequest::takeBody(const char* data, size_t size) {
  // Only one piece is held at a time. Pausing leaves the new bytes with curl, which delivers them
  // again after resume, so a slow reader does not make the buffer grow.
  if (unread() > 0) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  chunk_.assign(data, size);
  chunkRead_ = 0;
  return size;
}

void CurlRequest::takeHeaderLine(std::string_view line) {
  // A status line begins a new answer, so the fields of an earlier redirect or interim answer are
  // dropped.
  if (long status = statusOfLine(line)) {
    responseStatus_ = status;
    responseRedirects_ = false;
    responseHeaders_.clear();
    headerBytes_ = 0;
  } else if (startsWithNoCase(line, "location:")) {
    responseRedirects_ = true;
  }
  keepHeaderLine(line);
  if (line == "\r\n" || line == "\n") {
    // The end of one answer's headers. Interim answers and redirects that
    // curl goes on to follow are not the answer the request waits for.
    bool interim = responseStatus_ < 200;
    // A 301 with a Location is passed over and the 200 after it ends the wait; a 304 without one
    // is itself the final answer.
    bool followed = responseStatus_ >= 300 && responseStatus_ < 400 && responseRedirects_;
    if (!interim && !followed) headersDone_ = true;
  }
}

}  // namespace platform
