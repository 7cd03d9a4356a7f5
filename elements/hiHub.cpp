#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIHub::Fire(TData& data, uint16_t) {
  // By index, and the link where it lies: nothing may resize Out while a
  // chain runs, but the event call takes the link's fields before it runs
  // anything, so the call stays sound even then. A copy of a text shares its
  // bytes.
  for (size_t i = 0; i < Out.size(); ++i) {
    const TLink& output = Out[i];
    if (!output.linked()) continue;
    TData copy = data;
    callEvent(output, copy);
  }
}
