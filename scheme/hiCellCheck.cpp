#include "scheme/hiCellCheck.h"

#include "text/hiFormatStr.h"

bool isFormattableCell(std::string_view cell) { return !holdsFormatterByte(cell); }

void THICellCheck::setCellCount(int count) { Cells.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THICellCheck::Check(TData& data, uint16_t) {
  // The cells are joined as they are read: a refused row leaves as they
  // stood, and the cells of a row that passes fit inside one text value.
  TText row;
  bool formattable = true;
  for (const TLink& cell : Cells) {
    const TText text = readString(data, cell);
    if (!isFormattableCell(text)) formattable = false;
    row.append(text);
  }
  if (formattable) return defer(data, out.Passed);
  deferString(data, out.Refused, std::move(row));
}
