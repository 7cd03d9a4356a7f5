#include "elements/hiHub.h"

#include "elements/TextRoom.h"

void THIHub::setOutCount(int count) { Out.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIHub::Fire(TData& data, uint16_t) {
  // By index and by copy: nothing may resize Out while a chain runs, but a
  // copy of the link keeps the call sound even then. Each output gets its
  // copy in the same record, kept between runs, so that a row one chain left
  // behind lends its room to the next copy instead of being freed and made
  // again. Taken out of the element for the run, the record is not shared
  // with a run that a chain behind an output starts.
  TData copy = std::move(spare_);
  for (size_t i = 0; i < Out.size(); ++i) {
    TLink output = Out[i];
    if (!output.linked()) continue;
    copy = data;
    callEvent(output, copy);
    releaseLargeRoom(copy.StrValue);
  }
  copy = dtNull();  // the room stays, the value does not
  spare_ = std::move(copy);
}
