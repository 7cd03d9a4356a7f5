#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIHub::Fire(TData& data, uint16_t) {
  // By index and by copy: nothing may resize Out while a chain runs, but a
  // copy of the link keeps the call sound even then. A copy of a text shares
  // its bytes.
  for (size_t i = 0; i < Out.size(); ++i) {
    TLink output = Out[i];
    if (!output.linked()) continue;
    TData copy = data;
    callEvent(output, copy);
  }
}
