#pragma once

#include "elements/Share.h"

// Hands on a value of its own in place of the incoming one.
class THIDoData {
 public:
  TData Data;
  struct {
    TLink Data;
  } dataIn;
  struct {
    TLink Emitted;
  } out;

  // Drops the incoming value, reads Data by the value rule (the Data property
  // as default) and fires Emitted (deferred) with it.
  void Emit(TData& data, uint16_t index);

 private:
  // Apart, so that the unlinked Emit that empties a row's holders sets up no
  // frame for the pull's records.
  [[gnu::noinline]] void emitRead(TData& data);
};
