#pragma once

#include "elements/Share.h"

// Turns a value of one kind into another. This system uses one mode only:
// stream to text.
class THIConvertor {
 public:
  static constexpr int streamToText = 11;

  int Mode = streamToText;
  struct {
    TLink Data;
  } dataIn;
  struct {
    TLink Result;
  } out;

  // Takes a stream by the stream rule; without one nothing fires. Otherwise
  // reads the whole stream from position 0 into a text, bytes as they are,
  // and fires Result (deferred). The stream is neither freed nor rewound.
  void Convert(TData& data, uint16_t index);
};
