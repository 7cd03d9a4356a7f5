/*
 * Fetches one array item by index; the array link is pulled first, so without one data stays
 * unread.
 */
#include "elements/hiArrayRW.h"

void THIArrayRW::Read(TData& data, uint16_t) {
  TArrayAccess* array = readArray(dataIn.Array);
  if (!array) return;
  TData position = readValue(data, dataIn.Index, &Index);
  TData item;
  if (!array->Get || !array->Get(position, item)) return;
  deferValue(data, out.ItemRead, std::move(item));
}
