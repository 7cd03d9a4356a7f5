#include "scheme/hiCellCheck.h"

#include "text/hiFormatStr.h"

bool isFormattableCell(const TText& cell) { return !holdsFormatterByte(cell); }

void THICellCheck::setCellCount(int count) { Cells.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THICellCheck::Check(TData& data, uint16_t) {
  // Nearly every row passes: the cells are joined only for one refused, as
  // they stood when read.
  TTextReads cells(Cells.size());
  bool formattable = true;
  for (const TLink& cell : Cells)
    if (!isFormattableCell(cells.read(data, cell))) formattable = false;
  if (formattable) return defer(data, out.Passed);
  TText row;
  for (size_t i = 0; i < cells.size(); ++i) row.append(cells[i]);
  deferString(data, out.Refused, std::move(row));
}
