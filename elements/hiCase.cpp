#include "elements/hiCase.h"

// The incoming value's kind decides; the case value is converted to it.
bool THICase::matches(const TData& incoming) const {
  switch (incoming.kind()) {
    case data_null:
      return CaseValue.isNull();
    case data_int:
      return toInteger(CaseValue) == incoming.IntValue;
    case data_str:
      return toText(CaseValue) == incoming.StrValue;
    case data_real:
      return toReal(CaseValue) == incoming.RealValue;
    default:
      return false;
  }
}

void THICase::Compare(TData& data, uint16_t) {
  // The incoming value is consumed, so it moves into the kept one (its next
  // value, if any, stays behind for the consumption) instead of being copied.
  TData kept = std::move(data);
  data.Next = kept.Next;
  consume(data);
  if (matches(kept)) {
    fireCopy(out.Matched, MatchData);
  } else {
    callEvent(out.NextCase, kept);
  }
}
