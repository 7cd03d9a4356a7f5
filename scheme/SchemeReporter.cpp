/*
 * Turns element events into observer calls. Refused rows and a page too big for memory are noted
 * as they occur, then gathered into one report when the download finishes, which also clears them
 * for the next page. A page's row count is the growth of the result list since the previous
 * report, so that earlier count is kept between calls. The end of a scan is held back while a
 * download is running.
 */
#include "scheme/SchemeReporter.h"

#include <string>

TSchemeReporter::TSchemeReporter(TSchemeObserver* observer, const THIListBox& results, const THILabel& title,
                                 const THIEdit& npcId)
    : observer_(observer), results_(results), title_(title), npcId_(npcId) {}

namespace {

std::string readLinkText(const TLink& input) {
  TData none;
  return readString(none, input).str();
}

}  // namespace

size_t TSchemeReporter::rowsInList() const {
  // Counted, not copied: the list grows with every page of a long scan.
  platform::ListBox* list = results_.listBox();
  int lines = list ? list->count() : 0;
  // A header and three tuples make 4 lines, hence 3 rows; a missing or empty list gives 0.
  return lines <= 1 ? 0 : static_cast<size_t>(lines - 1);  // the header line is no row
}

bool TSchemeReporter::downloading() { return readLinkInteger(dataIn.Busy) != 0; }

void TSchemeReporter::PageFinished(TData&, uint16_t) {
  size_t rows = rowsInList();
  TPageReport report;
  // A list that has shrunk gives 0 instead of wrapping the unsigned subtraction.
  report.rows = rows >= rowsBefore_ ? rows - rowsBefore_ : 0;
  report.refused = refusedOnPage_;
  report.tooBigForMemory = tooBigOnPage_;
  if (platform::Label* label = title_.label()) report.title = label->text();
  if (platform::Edit* edit = npcId_.edit()) report.npcId = edit->text();
  report.status = readLinkInteger(dataIn.Status);
  report.reason = readLinkText(dataIn.Reason);
  report.reasonText = readLinkText(dataIn.ReasonText);
  report.retryAfter = readLinkText(dataIn.RetryAfter);
  // The header line comes first, so the page's rows start after the rows before.
  platform::ListBox* list = results_.listBox();
  // With 5 rows before, the new tuples start at index 6, since index 0 is the header.
  if (observer_ && list && report.rows > 0) report.tuples = list->linesFrom(static_cast<int>(rowsBefore_) + 1);
  rowsBefore_ = rows;
  refusedOnPage_ = 0;
  tooBigOnPage_ = false;
  if (observer_) observer_->pageFinished(std::move(report));
  // Tested after the report, so scanEnded follows the last page's pageFinished.
  if (endPending_ && !downloading()) {
    endPending_ = false;
    if (observer_) observer_->scanEnded();
  }
}

void TSchemeReporter::RowRefused(TData& data, uint16_t) {
  ++refusedOnPage_;
  if (observer_) observer_->rowRefused(toText(data));
}

void TSchemeReporter::PageTooBig(TData&, uint16_t) { tooBigOnPage_ = true; }

void TSchemeReporter::EndNoticeAnswered(TData&, uint16_t) {
  endPending_ = downloading();
  if (!endPending_ && observer_) observer_->scanEnded();
}
