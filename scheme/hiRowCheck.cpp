#include "scheme/hiRowCheck.h"

#include <limits>

namespace {

constexpr int tupleValueCount = 5;

std::string_view withoutBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, with at most one "." that has a digit on each side.
bool isDecimalNumber(std::string_view text) {
  if (text.empty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
  bool seenPoint = false;
  for (char c : text) {
    if (isDigit(c)) continue;
    if (c != '.' || seenPoint) return false;
    seenPoint = true;
  }
  return true;
}

}  // namespace

bool isWellFormedTuple(std::string_view row) {
  constexpr std::string_view opening = "(";
  constexpr std::string_view closing = "),";
  if (!row.starts_with(opening) || !row.ends_with(closing)) return false;
  if (row.size() < opening.size() + closing.size()) return false;
  std::string_view values = row.substr(opening.size(), row.size() - opening.size() - closing.size());

  int count = 0;
  for (;;) {
    size_t comma = values.find(',');
    if (!isDecimalNumber(withoutBlanks(values.substr(0, comma)))) return false;
    if (++count > tupleValueCount) return false;
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
  return count == tupleValueCount;
}

void THIRowCheck::Check(TData& data, uint16_t) {
  // Only a String can hold a tuple: any other kind's text has no parentheses.
  if (data.kind() == data_str && isWellFormedTuple(data.StrValue)) {
    defer(data, out.Passed);
    return;
  }
  if (rejected_ < std::numeric_limits<int32_t>::max()) ++rejected_;
  defer(data, out.Refused);
}

void THIRowCheck::Rejected(TData& data, uint16_t) { data = dtInteger(rejected_); }
