#include "elements/hiDoData.h"

void THIDoData::Emit(TData& data, uint16_t) {
  // The text dropped with the value lets its room go too: a page section
  // left in it would otherwise stay allocated for the whole chain behind.
  data = dtNull();
  std::string().swap(data.StrValue);
  TData value = readValue(data, dataIn.Data, &Data);
  deferValue(data, out.Emitted, std::move(value));
}
