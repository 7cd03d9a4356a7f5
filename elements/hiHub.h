#pragma once

#include <vector>

#include "elements/Share.h"

// Fans one event out to a row of outputs, in order.
class THIHub {
 public:
  std::vector<TLink> Out;

  // Sets the number of outputs; done once, before they are linked.
  void setOutCount(int count);

  // Fires Out1 ... OutN (direct), each with a fresh copy of the incoming
  // value; the chain behind one output has ended before the next fires.
  void Fire(TData& data, uint16_t index);
};
