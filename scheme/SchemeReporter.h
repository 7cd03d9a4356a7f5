#pragma once

// Tells the scheme's observer what a user of the window would see happen. It
// listens only on outputs the scheme leaves unlinked otherwise (the
// downloader's Finished, the row check's Refused, the page guard's Failed,
// the end notice's answer), so the scheme runs exactly the same with or
// without an observer.

#include <cstddef>
#include <cstdint>

#include "elements/Share.h"
#include "elements/hiEdit.h"
#include "elements/hiLabel.h"
#include "elements/hiListBox.h"
#include "scheme/SchemeObserver.h"

class TSchemeReporter {
 public:
  // results and title: the list and the label the pages are shown in;
  // npcId: the field that holds the NPC id the rows are written with.
  TSchemeReporter(TSchemeObserver* observer, const THIListBox& results, const THILabel& title, const THIEdit& npcId);

  struct {
    TLink Busy;        // Integer: 1 while a download is on its way
    TLink Status;      // Integer: the last download's HTTP status
    TLink Reason;      // String: why the last download failed
    TLink ReasonText;  // String: the Internet layer's message for it
    TLink RetryAfter;  // String: the last answer's Retry-After field
  } dataIn;

  // Inputs.
  void PageFinished(TData& data, uint16_t index);
  void RowRefused(TData& data, uint16_t index);
  void PageTooBig(TData& data, uint16_t index);
  void EndNoticeAnswered(TData& data, uint16_t index);

 private:
  size_t rowsInList() const;
  bool downloading();

  TSchemeObserver* observer_;
  const THIListBox& results_;
  const THILabel& title_;
  const THIEdit& npcId_;
  size_t rowsBefore_ = 0;
  size_t refusedOnPage_ = 0;
  bool tooBigOnPage_ = false;
  bool endPending_ = false;
};
