#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

const TLink* THIHub::lastLinked() const {
  for (size_t i = Out.size(); i > 0; --i)
    if (Out[i - 1].linked()) return &Out[i - 1];
  return nullptr;
}

void THIHub::Fire(TData& data, uint16_t) {
  // The outputs are walked where they lie: Out keeps its size once its
  // outputs are linked, so no chain behind one of them can move the rest.
  const TLink* const last = lastLinked();
  if (!last) return;
  // Every output before the last one to fire gets a copy, so that each sees
  // the value as it came; a copy of a text shares its bytes, but counts them
  // up and down. The last one takes the incoming record itself: nothing
  // reads it after that output's chain, and a copy would only be thrown away.
  for (const TLink* output = Out.data(); output != last; ++output) {
    if (!output->linked()) continue;
    TData copy = data;
    callEvent(*output, copy);
  }
  callEvent(*last, data);
}
