#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIHub::Fire(TData& data, uint16_t) {
  // By index and by copy: nothing may resize Out while a chain runs, but a
  // copy of the link keeps the call sound even then. A copy of a text shares
  // its bytes. The scheme links the outputs before anything runs, and nothing
  // looks at the incoming record once the last linked one fires: that one is
  // handed the record itself, which holds the value a fresh copy would.
  size_t last = Out.size();
  while (last > 0 && !Out[last - 1].linked()) --last;
  for (size_t i = 0; i < last; ++i) {
    TLink output = Out[i];
    if (!output.linked()) continue;
    if (i + 1 == last) return callEvent(output, data);
    TData copy = data;
    callEvent(output, copy);
  }
}
