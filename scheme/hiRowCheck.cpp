#include "scheme/hiRowCheck.h"

#include <cstring>
#include <limits>

namespace {

constexpr int tupleValueCount = 5;
// Long enough for any 64-bit integer with its sign and for every chance a
// page shows; a longer number is no value any column of the table takes.
constexpr size_t longestLiteral = 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

// Every run below stops at the first byte that cannot continue it, so none
// needs a bound: a row's closing ")" ends its last value, and a literal
// looked at alone is copied with a zero byte after it.
const char* skipDigits(const char* at) {
  while (isDigit(*at)) ++at;
  return at;
}

const char* skipBlanks(const char* at) {
  while (*at == ' ') ++at;
  return at;
}

// The end of the numeric literal that starts at at, or null where none does:
// an optional sign; digits, digits "." digits, or "." digits; and an optional
// "e" or "E", sign and digits. Inlined: a row calls it five times.
[[gnu::always_inline]] inline const char* takeLiteral(const char* at) {
  if (isSign(*at)) ++at;
  const char* const whole = at;
  at = skipDigits(at);
  if (*at == '.') {
    const char* const fraction = ++at;
    at = skipDigits(at);
    if (at == fraction) return nullptr;
  } else if (at == whole) {
    return nullptr;
  }
  if (*at != 'e' && *at != 'E') return at;
  if (isSign(*++at)) ++at;
  const char* const exponent = at;
  at = skipDigits(at);
  return at == exponent ? nullptr : at;
}

}  // namespace

bool isNumericLiteral(std::string_view text) {
  if (text.empty() || text.size() > longestLiteral) return false;
  char bytes[longestLiteral + 1];
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  return takeLiteral(bytes) == bytes + text.size();
}

// One pass over the row: each value in turn with the blanks around it, then
// the comma after it or, after the last, the closing.
bool isWellFormedTuple(std::string_view row) {
  if (row.size() < 3 || row.front() != '(' || !row.ends_with("),")) return false;
  const char* at = row.data() + 1;
  const char* const closing = row.data() + row.size() - 2;
  for (int value = 1;; ++value) {
    const char* const literal = skipBlanks(at);
    at = takeLiteral(literal);
    if (at == nullptr || static_cast<size_t>(at - literal) > longestLiteral) return false;
    at = skipBlanks(at);
    if (value == tupleValueCount) return at == closing;
    if (*at != ',') return false;
    ++at;
  }
}

void THIRowCheck::Check(TData& data, uint16_t) {
  // Only a String can hold a tuple: any other kind's text has no parentheses.
  if (data.kind() == data_str && isWellFormedTuple(data.StrValue)) {
    defer(data, out.Passed);
    return;
  }
  Refuse(data, 0);
}

void THIRowCheck::Refuse(TData& data, uint16_t) {
  if (rejected_ < std::numeric_limits<int32_t>::max()) ++rejected_;
  defer(data, out.Refused);
}

void THIRowCheck::Rejected(TData& data, uint16_t) { data = dtInteger(rejected_); }
