#pragma once

#include <vector>

#include "elements/Share.h"

// Fans one event out to a row of outputs, in order.
class THIHub {
 public:
  std::vector<TLink> Out;

  // Sets the number of outputs; done once, before they are linked, and never
  // while the hub fires.
  void setOutCount(int count);

  // Fires Out1 ... OutN (direct), each with the incoming value as it came;
  // the chain behind one output has ended before the next fires. Each output
  // but the last linked one gets a copy; the last gets the incoming record
  // itself, which its chain may then change.
  void Fire(TData& data, uint16_t index);

 private:
  // The last linked output, or null when none is.
  const TLink* lastLinked() const;
};
