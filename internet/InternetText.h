#pragma once

// The texts the Internet layer takes apart before a request goes out: the
// address, the extra header text and the proxy list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The address as it is sent: blanks percent-encoded. Nothing for an address
// that holds a control character (a zero byte included).
std::optional<std::string> encodeAddress(std::string_view address);

// The header lines of an extra header text, whose lines are separated (or
// ended) by "\r\n"; empty lines are dropped. Nothing when a line holds a
// control character other than a tab, a lone CR or LF included, so that no
// header can smuggle in another one.
std::optional<std::vector<std::string>> splitHeaderLines(std::string_view text);

// Whether text begins with prefix, ignoring the case of ASCII letters.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Whether a header line is the proxy's own ("Proxy-Authorization: ..."):
// such a line goes to the proxy only, never to the server behind it.
bool isProxyHeader(std::string_view line);

// The proxy of a WinInet-style proxy list for scheme ("http", "https"):
// the entry "scheme=proxy" for that scheme, else the first entry without a
// scheme; empty when none applies. Entries are separated by blanks or
// semicolons.
std::string proxyForScheme(std::string_view proxyList, std::string_view scheme);

}  // namespace platform
