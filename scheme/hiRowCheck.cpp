#include "scheme/hiRowCheck.h"

#include <limits>

namespace {

constexpr int tupleValueCount = 5;
// Long enough for any 64-bit integer with its sign and for every chance a
// page shows; a longer number is no value any column of the table takes.
constexpr size_t longestLiteral = 20;

std::string_view withoutBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a run of digits off the front of text; answers how many there were.
size_t takeDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

bool takeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  text.remove_prefix(1);
  return true;
}

bool takeChar(std::string_view& text, char wanted) {
  if (text.empty() || text.front() != wanted) return false;
  text.remove_prefix(1);
  return true;
}

// Digits, digits "." digits, or "." digits.
bool takeMantissa(std::string_view& text) {
  size_t whole = takeDigits(text);
  if (!takeChar(text, '.')) return whole > 0;
  return takeDigits(text) > 0;
}

// Nothing, or "e" or "E", an optional sign and digits.
bool takeExponent(std::string_view& text) {
  if (!takeChar(text, 'e') && !takeChar(text, 'E')) return true;
  takeSign(text);
  return takeDigits(text) > 0;
}

}  // namespace

bool isNumericLiteral(std::string_view text) {
  if (text.empty() || text.size() > longestLiteral) return false;
  takeSign(text);
  return takeMantissa(text) && takeExponent(text) && text.empty();
}

bool isWellFormedTuple(std::string_view row) {
  constexpr std::string_view opening = "(";
  constexpr std::string_view closing = "),";
  if (!row.starts_with(opening) || !row.ends_with(closing)) return false;
  if (row.size() < opening.size() + closing.size()) return false;
  std::string_view values = row.substr(opening.size(), row.size() - opening.size() - closing.size());

  int count = 0;
  for (;;) {
    size_t comma = values.find(',');
    if (!isNumericLiteral(withoutBlanks(values.substr(0, comma)))) return false;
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
  Refuse(data, 0);
}

void THIRowCheck::Refuse(TData& data, uint16_t) {
  if (rejected_ < std::numeric_limits<int32_t>::max()) ++rejected_;
  defer(data, out.Refused);
}

void THIRowCheck::Rejected(TData& data, uint16_t) { data = dtInteger(rejected_); }
