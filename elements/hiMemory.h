#pragma once

#include "elements/Share.h"

// Keeps one value for others to read.
class THIMemory {
 public:
  struct {
    TLink Data;
  } dataIn;
  struct {
    TLink Stored;
  } out;

  // Reads Data by the value rule, keeps a copy and fires Stored (deferred).
  void Store(TData& data, uint16_t index);
  // A copy of the kept value; NULL before the first Store.
  void Value(TData& data, uint16_t index);

 private:
  TData kept_;
};
