#include "elements/hiHub.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

namespace {

// Room a chain left in the record that is worth keeping for the next copy: a
// short text's. A page's is let go at once.
constexpr size_t roomKeptForTheNextCopy = 4096;

}  // namespace

void THIHub::Fire(TData& data, uint16_t) {
  // By index and by copy: nothing may resize Out while a chain runs, but a
  // copy of the link keeps the call sound even then. Each output gets its
  // copy in the same record, so that a row one chain left behind unused
  // lends its room to the next copy instead of being freed and made again.
  TData copy;
  for (size_t i = 0; i < Out.size(); ++i) {
    TLink output = Out[i];
    if (!output.linked()) continue;
    copy = data;
    callEvent(output, copy);
    if (copy.StrValue.capacity() > roomKeptForTheNextCopy) std::string().swap(copy.StrValue);
  }
}
