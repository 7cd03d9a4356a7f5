#pragma once

// The cell check: the gate in front of the tuple formatter. The formatter
// fills a value that holds the key of a later parameter in turn, so cells of
// a remote page holding "%2" and "%3" a few hundred times each would make one
// row's tuple gigabytes long. No row whose cells can give a tuple of numbers
// holds "%" or the formatter's own marker bytes 0x00 and 0x01: such a row is
// held back before it is formatted, and a row of any page then costs memory
// in proportion to its cells.

#include <cstdint>
#include <string_view>
#include <vector>

#include "elements/Share.h"

// Whether cell holds none of "%", 0x00 and 0x01.
bool isFormattableCell(const TText& cell);

class THICellCheck {
 public:
  std::vector<TLink> Cells;  // the cells of the row, the first part first; sized by setCellCount

  struct {
    TLink Passed;   // deferred: the incoming value, unchanged
    TLink Refused;  // deferred: the cells as they stand, one after the other
  } out;

  // Resizes Cells to count entries (a negative count to none), unlinked.
  void setCellCount(int count);

  // Input: reads every cell by the string rule, in order; leaves the incoming
  // value to Passed when each can be formatted, the cells to Refused when
  // one cannot.
  void Check(TData& data, uint16_t index);
};
