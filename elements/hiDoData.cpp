#include "elements/hiDoData.h"

void THIDoData::Emit(TData& data, uint16_t) {
  if (dataIn.Data.linked()) return emitRead(data);
  // Unlinked, the rule gives the property, or the incoming value made NULL,
  // which a NULL property is too: the holders that empty a row's fields.
  // Field by field: the property's next value and deferred output would be
  // dropped at once.
  data.Tag = Data.Tag;
  data.IntValue = Data.IntValue;
  data.StrValue = Data.StrValue;
  data.RealValue = Data.RealValue;
  data.Next = nullptr;
  data.StreamValue = Data.StreamValue;
  data.ArrayValue = Data.ArrayValue;
  defer(data, out.Emitted);
}

void THIDoData::emitRead(TData& data) {
  data = dtNull();
  TData value = readValue(data, dataIn.Data, &Data);
  deferValue(data, out.Emitted, std::move(value));
}
