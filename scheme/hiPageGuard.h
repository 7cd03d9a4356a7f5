#pragma once

// The page guard: the gate between the downloader and the page processing
// chain. A page passes through several copies of its size on its way to the
// rows and the title; a page too big for the memory the process gets would
// otherwise end the program with everything harvested. The guard runs the
// chain behind it and, when memory runs out anywhere on the way, drops the
// page whole: the rows it had added to the result list are taken out again
// and the page is told as failed. A body the downloader found no memory for
// some of its bytes fails the same way before it is even read. The program
// and the scan go on.

#include <cstdint>

#include "elements/Share.h"
#include "elements/hiListBox.h"

class THIPageGuard {
 public:
  // results: the list the chain appends the page's rows to.
  explicit THIPageGuard(const THIListBox& results) : results_(results) {}

  struct {
    TLink Processed;  // direct: the incoming page, for the chain to process
    TLink Failed;     // direct, NULL: the page was too big for memory and is dropped
  } out;

  // Input: hands the page to Processed and waits for the chain behind it;
  // fires Failed instead when the page cannot be processed in the memory
  // there is.
  void Process(TData& data, uint16_t index);

 private:
  int rowsInList() const;
  // Takes out the lines past the first count; false when even that finds no memory.
  bool dropLinesAfter(int count) const;

  const THIListBox& results_;
};
