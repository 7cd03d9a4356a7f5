#include "elements/hiDoData.h"

void THIDoData::Emit(TData& data, uint16_t) {
  // Unlinked, the rule gives the property, or the incoming value made NULL,
  // which a NULL property is too: the holders that empty a row's fields.
  if (!dataIn.Data.linked()) {
    data = Data;
    data.Next = nullptr;
    return defer(data, out.Emitted);
  }
  data = dtNull();
  TData value = readValue(data, dataIn.Data, &Data);
  deferValue(data, out.Emitted, std::move(value));
}
