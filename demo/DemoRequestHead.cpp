/*
 * Judges the bytes of a request received so far, without keeping any state: each call starts again
 * from the first byte. checkRequestHead() measures the request line, then the header lines and the
 * whole head, and only once the blank line is there does bodyOf() read the headers for a body. The
 * limits on lines and head apply to unfinished ones too, so a line without end is refused as soon
 * as it has grown too long.
 */
#include "demo/DemoRequestHead.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace demo {

namespace {

constexpr size_t targetShown = 256;
constexpr std::string_view headEnd = "\r\n\r\n";

bool startsWithName(std::string_view line, std::string_view name) {
  // The size check keeps the index inside the line. Only the line's letters are lowered, so name
  // must be given in lower case.
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  return std::equal(name.begin(), name.end(), line.begin(),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

std::string_view valueOf(std::string_view line) {
  line.remove_prefix(line.find(':') + 1);
  size_t first = line.find_first_not_of(" \t");
  size_t last = line.find_last_not_of(" \t\r");
  return first == std::string_view::npos ? std::string_view() : line.substr(first, last - first + 1);
}

std::string targetOf(std::string_view requestLine) {
  size_t start = requestLine.find(' ');
  if (start == std::string_view::npos) return {};
  std::string_view rest = requestLine.substr(start + 1);
  // With neither a blank nor a line end, both finds give npos and the whole rest is taken, so an
  // unfinished "GET /a" still yields "/a".
  rest = rest.substr(0, std::min(rest.find(' '), rest.find_first_of("\r\n")));
  return std::string(rest.substr(0, targetShown));
}

// The header lines between the request line and the end of what came; a
// line too long, finished or not, makes the head too large.
bool headerLinesFit(std::string_view headers, size_t limit) {
  while (!headers.empty()) {
    size_t end = headers.find('\n');
    size_t length = end == std::string_view::npos ? headers.size() : end + 1;
    if (length > limit) return false;
    headers.remove_prefix(length);
  }
  return true;
}

// What the headers say of a body: the verdict and, for a complete request,
// the length of the body.
HeadVerdict bodyOf(std::string_view headers, const RequestLimits& limits, size_t& bodyLength) {
  bodyLength = 0;
  while (!headers.empty()) {
    size_t end = headers.find('\n');
    std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
    if (startsWithName(line, "transfer-encoding")) return HeadVerdict::LengthRequired;
    if (!startsWithName(line, "content-length")) continue;
    std::string_view value = valueOf(line);
    size_t length = 0;
    auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // A length that is no number is the library's to refuse (400).
    if (error == std::errc::result_out_of_range) return HeadVerdict::BodyTooLarge;
    if (error != std::errc() || at != value.data() + value.size()) continue;
    if (length > limits.body) return HeadVerdict::BodyTooLarge;
    bodyLength = std::max(bodyLength, length);
  }
  return HeadVerdict::Complete;
}

}  // namespace

HeadCheck checkRequestHead(std::string_view bytes, const RequestLimits& limits) {
  HeadCheck check;
  size_t lineEnd = bytes.find('\n');
  check.target = targetOf(bytes.substr(0, lineEnd));
  size_t lineLength = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
  if (lineLength > limits.requestLine) return check.verdict = HeadVerdict::LineTooLong, check;
  if (lineEnd == std::string_view::npos) return check;

  // Starts one byte before the line feed, as a request without headers ends its line with the
  // first half of headEnd: in "GET / HTTP/1.1\r\n\r\n" the line feed is at 15 and the match at 14,
  // which leaves headers empty (14 + 2 - 16 = 0).
  size_t end = bytes.find(headEnd, lineEnd - std::min<size_t>(lineEnd, 1));
  std::string_view headers =
      bytes.substr(lineLength, end == std::string_view::npos ? bytes.npos : end + 2 - lineLength);
  bool fits = headerLinesFit(headers, limits.headerLine) &&
              (end == std::string_view::npos ? bytes.size() : end + headEnd.size()) <= limits.head;
  if (!fits) return check.verdict = HeadVerdict::HeadTooLarge, check;
  if (end == std::string_view::npos) return check;

  size_t bodyLength = 0;
  check.verdict = bodyOf(headers, limits, bodyLength);
  if (check.verdict != HeadVerdict::Complete) return check;
  // bodyOf() has held bodyLength to limits.body. A head of 100 bytes that announces 20 is complete
  // at 120 and incomplete at 119.
  check.length = end + headEnd.size() + bodyLength;
  if (bytes.size() < check.length) check.verdict = HeadVerdict::Incomplete;
  return check;
}

int statusOf(HeadVerdict verdict) {
  switch (verdict) {
    case HeadVerdict::LineTooLong:
      return 414;
    case HeadVerdict::HeadTooLarge:
      return 431;
    case HeadVerdict::BodyTooLarge:
      return 413;
    case HeadVerdict::LengthRequired:
      return 411;
    case HeadVerdict::Incomplete:
    case HeadVerdict::Complete:
      break;
  }
  // Not reached from look(), which asks only about verdicts that refuse a request.
  return 400;
}

}  // namespace demo
