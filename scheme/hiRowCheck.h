#pragma once

// The row check: the gate between the tuple formatter and the result list.
// The tuple is built from cells of a remote page, so the page could otherwise
// smuggle arbitrary SQL into the list, or a number no database column takes.
// Only a tuple of the one shape the list is meant to hold goes on: "(" five
// comma-separated values "),", where each value, blanks around it aside, is
// an SQL numeric literal of at most 20 characters: an optional sign, digits
// with an optional fraction or a "." and digits, and an optional exponent
// ("12", "-1", ".001", "0.5", "1e-3"). Everything else is held back and
// counted.

#include <cstdint>
#include <string_view>

#include "elements/Share.h"

// Whether text is one numeric literal as described above, blanks excluded.
bool isNumericLiteral(std::string_view text);
// Whether row is "(" + five numeric literals + ")," as described above.
bool isWellFormedTuple(std::string_view row);
// The same for a row in a text value: a row kept in the value itself, of
// plain values, is looked at in whole vectors.
bool isWellFormedRow(const TText& row);

class THIRowCheck {
 public:
  struct Outputs {
    TLink Passed;   // deferred: the row, unchanged
    TLink Refused;  // deferred: the row that was held back, unchanged
  } out;

  // Input: checks the incoming row and leaves it to Passed or to Refused. Both
  // outputs are deferred, so a passing row travels on in the very record the
  // formatter filled, as one step of the event call's loop.
  void Check(TData& data, uint16_t index);
  // Input: a row held back before it was even formatted, counted and left to
  // Refused like any other.
  void Refuse(TData& data, uint16_t index);

  // Data output: the number of rows held back so far, as an Integer.
  void Rejected(TData& data, uint16_t index);
  int32_t rejectedCount() const { return rejected_; }

 private:
  int32_t rejected_ = 0;
};
