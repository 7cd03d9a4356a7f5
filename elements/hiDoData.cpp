#include "elements/hiDoData.h"

void THIDoData::Emit(TData& data, uint16_t) {
  data = dtNull();
  TData value = readValue(data, dataIn.Data, &Data);
  deferValue(data, out.Emitted, std::move(value));
}
