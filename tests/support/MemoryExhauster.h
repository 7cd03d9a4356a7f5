#pragma once

#include <new>

#include "elements/Share.h"

// Sits in a link and, once armed, runs out of memory at the nth value that
// passes, as an allocation on a page's way would; every other value goes on.
class MemoryExhauster {
 public:
  void insertInto(TLink& link) {
    onward_ = link;
    link = linkTo<&MemoryExhauster::Pass>(*this);
  }
  void Pass(TData& data, uint16_t) {
    if (failAt_ > 0 && ++passed_ == failAt_) throw std::bad_alloc();
    callEvent(onward_, data);
  }
  // 0 disarms it.
  void failAt(int n) {
    failAt_ = n;
    passed_ = 0;
  }
  // Whether it has run out of memory since it was last armed.
  bool failed() const { return failAt_ > 0 && passed_ >= failAt_; }

 private:
  TLink onward_;
  int failAt_ = 0;
  int passed_ = 0;
};
