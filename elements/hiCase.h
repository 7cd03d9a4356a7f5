#pragma once

#include "elements/Share.h"

// Compares the incoming value with one case value and branches.
class THICase {
 public:
  TData CaseValue;
  TData MatchData;
  struct {
    TLink Matched;
    TLink NextCase;
  } out;

  // Equal: Matched (direct) with a copy of MatchData; otherwise NextCase
  // (direct) with the value that came in.
  void Compare(TData& data, uint16_t index);

 private:
  bool matches(const TData& incoming) const;
};
