/*
 * Checks and takes apart the request texts in single passes over string views. Addresses and
 * header lines are refused whole at the first forbidden control character, while the proxy list is
 * only split and searched, never checked for form.
 */
#include "internet/InternetText.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool isControl(char c) {
  // Where char is signed, a byte such as 0xD0 would be negative and pass for a control without
  // this cast.
  unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The entries are views into list and must not outlive its text.
std::vector<std::string_view> proxyEntries(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find_first_of(" ;", start);
    if (end == std::string_view::npos) end = list.size();
    // Neighbouring separators make no entry: in "a:1; b:2" the blank at 4 gives end == start and
    // is skipped.
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

}  // namespace

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::optional<std::string> encodeAddress(std::string_view address) {
  std::string encoded;
  encoded.reserve(address.size());
  for (char c : address) {
    if (isControl(c)) return std::nullopt;
    // Only blanks change; a percent sign stays, so "a%20b c" becomes "a%20b%20c".
    if (c == ' ')
      encoded += "%20";
    else
      encoded += c;
  }
  return encoded;
}

std::optional<std::vector<std::string>> splitHeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (std::any_of(line.begin(), line.end(), [](char c) { return c != '\t' && isControl(c); })) return std::nullopt;
    if (!line.empty()) lines.emplace_back(line);
    // After the last line this lands beyond the text, which ends the loop.
    start = end + 2;
  }
  return lines;
}

bool isProxyHeader(std::string_view line) { return startsWithNoCase(line, "proxy-authorization:"); }

std::string proxyForScheme(std::string_view proxyList, std::string_view scheme) {
  std::optional<std::string_view> general;
  for (std::string_view entry : proxyEntries(proxyList)) {
    // The name's length must match too: "https=q:2" has its sign at 5, so it is not taken for
    // "http" (4).
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      // The search goes on, since a later entry for the scheme wins: "p:1 https=q:2" gives q:2 for
      // https and p:1 for http.
      if (!general) general = entry;
    } else if (equals == scheme.size() && startsWithNoCase(entry, scheme)) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return general ? std::string(*general) : std::string();
}

}  // namespace platform
