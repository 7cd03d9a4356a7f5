#include "elements/hiMemory.h"

void THIMemory::Store(TData& data, uint16_t) {
  kept_ = readValue(data, dataIn.Data);
  deferValue(data, out.Stored, kept_);
}

void THIMemory::Value(TData& data, uint16_t) { data = kept_; }
