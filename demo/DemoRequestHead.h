#pragma once

// How much of a request the demo site takes before it lets its HTTP library
// read it: the library would grow a request line or a header without end
// and keep a body of any size. A request is looked at as its bytes come;
// only a whole head (and the body it announces, when it is small) goes on.

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

struct RequestLimits {
  size_t requestLine = 8192;  // with its line end, as the library's own URI limit
  size_t headerLine = 8192;   // one header with its line end
  size_t head = 16384;        // the request line and every header with the blank line
  size_t body = 8192;         // the site takes no body it has a use for
};

enum class HeadVerdict {
  Incomplete,      // more bytes are needed
  Complete,        // the head, and its body, are all there
  LineTooLong,     // 414
  HeadTooLarge,    // 431
  BodyTooLarge,    // 413
  LengthRequired,  // 411: a chunked body, whose size is not told up front
};

struct HeadCheck {
  HeadVerdict verdict = HeadVerdict::Incomplete;
  size_t length = 0;   // Complete: the bytes of the head and its body
  std::string target;  // the request target as far as it came, at most 256 bytes
};

HeadCheck checkRequestHead(std::string_view bytes, const RequestLimits& limits = {});

// The status a verdict other than Incomplete and Complete answers with.
int statusOf(HeadVerdict verdict);

}  // namespace demo
