#pragma once

#include "elements/Share.h"

// Reads one item of an array offered by another element.
class THIArrayRW {
 public:
  TData Index;
  struct {
    TLink Array;
    TLink Index;
  } dataIn;
  struct {
    TLink ItemRead;
  } out;

  // Pulls the array (nothing happens without one), reads the index by the
  // value rule and fires ItemRead (deferred) with the item when the array
  // has one at that index; otherwise nothing fires.
  void Read(TData& data, uint16_t index);
};
