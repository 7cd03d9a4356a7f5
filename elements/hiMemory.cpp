#include "elements/hiMemory.h"

void THIMemory::Store(TData& data, uint16_t) {
  // One copy is kept, the value read travels on: a stored page section is
  // large.
  TData value = readValue(data, dataIn.Data);
  kept_ = value;
  deferValue(data, out.Stored, std::move(value));
}

void THIMemory::Value(TData& data, uint16_t) { data = kept_; }
