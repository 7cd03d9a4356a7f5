#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIHub::Fire(TData& data, uint16_t) {
  // By index and by copy: nothing may resize Out while a chain runs, but a
  // copy of the link keeps the call sound even then. Each output gets its
  // copy in the same record, so that a text one chain left behind unused
  // lends its room to the next copy.
  TData copy;
  for (size_t i = 0; i < Out.size(); ++i) {
    TLink output = Out[i];
    if (!output.linked()) continue;
    copy = data;
    callEvent(output, copy);
  }
}
