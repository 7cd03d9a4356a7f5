#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

size_t THIHub::linkedCount() const {
  size_t count = Out.size();
  while (count > 0 && !Out[count - 1].linked()) --count;
  return count;
}

void THIHub::Fire(TData& data, uint16_t) {
  // The last output to fire takes the incoming record itself: nothing reads
  // it after that output's chain, so a copy would only be made to be thrown
  // away, its text counted up and down. Every output before it gets a copy,
  // so each sees the value as it came.
  const size_t last = linkedCount();
  // By index, and the link where it lies: nothing may resize Out while a
  // chain runs, but the event call takes the link's fields before it runs
  // anything, so the call stays sound even then.
  for (size_t i = 0; i < Out.size(); ++i) {
    const TLink& output = Out[i];
    if (i + 1 == last) return callEvent(output, data);
    if (!output.linked()) continue;
    TData copy = data;
    callEvent(output, copy);
  }
}
