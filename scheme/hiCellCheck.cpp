#include "scheme/hiCellCheck.h"

#include <algorithm>
#include <string>

bool isFormattableCell(std::string_view cell) {
  // One look at each byte (find_first_of would search the set for each).
  return std::none_of(cell.begin(), cell.end(), [](char c) { return c == '%' || c == '\0' || c == '\x01'; });
}

void THICellCheck::setCellCount(int count) { Cells.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THICellCheck::Check(TData& data, uint16_t) {
  std::vector<TText> cells;
  cells.reserve(Cells.size());
  bool formattable = true;
  for (const TLink& cell : Cells) {
    cells.push_back(readString(data, cell));
    if (!isFormattableCell(cells.back())) formattable = false;
  }
  if (formattable) return defer(data, out.Passed);
  TText row;
  for (const TText& cell : cells) row.append(cell);
  deferString(data, out.Refused, std::move(row));
}
