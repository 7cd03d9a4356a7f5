#include "scheme/hiCellCheck.h"

#include <string>

bool isFormattableCell(std::string_view cell) {
  return cell.find_first_of(std::string_view("%\0\x01", 3)) == cell.npos;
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
  std::string row;
  for (const TText& cell : cells) row.append(cell.view());
  deferString(data, out.Refused, std::move(row));
}
