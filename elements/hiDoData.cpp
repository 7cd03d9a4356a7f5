#include "elements/hiDoData.h"

#include "elements/TextRoom.h"

void THIDoData::Emit(TData& data, uint16_t) {
  // A page section dropped with the value lets its room go too, instead of
  // staying allocated for the whole chain behind.
  data = dtNull();
  releaseLargeRoom(data.StrValue);
  TData value = readValue(data, dataIn.Data, &Data);
  deferValue(data, out.Emitted, std::move(value));
}
