#pragma once

// The Internet layer: what the page downloader asks of the network, shaped
// like the WinInet calls it was designed around. An Internet session (the
// "Internet handle") opens requests; a request answers its status and hands
// out its body in reads.
//
// Whatever the backend, a request:
// - fetches http and https addresses only; any other scheme, an address that
//   cannot be parsed and an address with control characters in it fail to
//   open; blanks in an address are sent percent-encoded;
// - follows redirects to http and https addresses only, a bounded number;
// - verifies TLS certificates;
// - honours the system's proxy settings unless a proxy was set on the session.
//
// Closing is destruction; an open request keeps its session alive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Flags of InternetSession::openUrl, with the values WinInet gives them.
// INTERNET_FLAG_RELOAD: always fetched from the origin server, never from a
// cache on the way. INTERNET_FLAG_NO_AUTH: the layer never authenticates by
// itself (credentials written into the address are refused).
inline constexpr uint32_t INTERNET_FLAG_RELOAD = 0x80000000u;
inline constexpr uint32_t INTERNET_FLAG_NO_AUTH = 0x00040000u;

// Why a request could not be opened, or why its answer broke off.
enum class InternetFailure {
  None,
  BadAddress,       // no http or https address, or one that cannot be sent
  NameNotResolved,  // the host (or the proxy) has no address
  CannotConnect,    // nobody answers at the address, or TLS refused the peer
  TimedOut,         // connecting or a wait for the answer lasted too long
  Reset,            // the connection broke off while sending or receiving
  BadAnswer,        // what came back is no (whole) HTTP answer
  RedirectRefused,  // too many redirects, or one to an address not fetched
  TooBig,           // the answer is larger than anyone wants to keep
  Aborted,          // the session was stopped
  Other,
};

// The words a failure is told by ("cannot connect"); the empty text for None.
std::string_view failureName(InternetFailure failure);

// The cause of a failure: its kind and the backend's own message ("Failed to
// connect to 127.0.0.1 port 1 after 0 ms: Connection refused").
struct InternetError {
  InternetFailure failure = InternetFailure::None;
  std::string message;
};

class InternetRequest {
 public:
  virtual ~InternetRequest() = default;

  // The HTTP status code of the answer; nothing when it cannot be queried.
  virtual std::optional<uint32_t> statusCode() = 0;
  // Reads up to count body bytes: what has arrived, waiting only while
  // nothing has. Answers 0 at the end of the body and nothing when the read
  // fails (the transfer broke off, timed out or was aborted).
  virtual std::optional<size_t> read(char* buffer, size_t count) = 0;
  // Sends the same request again with the extra header text (lines ending in
  // "\r\n") added; the new answer is then read through this request.
  // Answers whether the new answer's headers arrived.
  virtual bool sendAgain(const std::string& extraHeaders) = 0;
  // Why the last read (or sendAgain) failed; no failure while none has.
  virtual InternetError error() const { return {}; }
  // The value of the answer's header field name (any case), as
  // HttpQueryInfo gives it; nothing when the answer has none.
  virtual std::optional<std::string> headerValue(std::string_view) const { return std::nullopt; }
};

class InternetSession {
 public:
  virtual ~InternetSession() = default;

  // Sends every later request through the proxy list: entries separated by
  // blanks or semicolons, each "host:port" (every scheme) or
  // "scheme=host:port" (that scheme only). No address bypasses it; a request
  // whose scheme the list names no proxy for keeps the system's settings.
  // Answers false for a list that names no proxy.
  virtual bool setProxy(const std::string& proxyList) = 0;
  // Sends a GET for url with the extra header text (lines separated by
  // "\r\n"; the empty text adds none) and waits for the answer's headers.
  // Nothing when the address cannot be opened or the headers never come.
  virtual std::unique_ptr<InternetRequest> openUrl(const std::string& url, const std::string& extraHeaders,
                                                   uint32_t flags) = 0;
  // Why the last openUrl answered nothing, as GetLastError would tell after
  // InternetOpenUrl.
  virtual InternetError lastError() const { return {}; }
  // From any thread: stops the session for good. A blocked open or read
  // returns promptly (failing), and every later one fails at once.
  virtual void abort() = 0;
};

class Internet {
 public:
  virtual ~Internet() = default;

  // Opens a session that sends userAgent and uses the system's preconfigured
  // access (its proxy settings); nothing when the layer cannot start one.
  virtual std::shared_ptr<InternetSession> open(const std::string& userAgent) = 0;
};

}  // namespace platform
