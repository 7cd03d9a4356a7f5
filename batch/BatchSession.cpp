#include "batch/BatchSession.h"

#include "BuildConfig.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scheme/SiteHost.h"
#include "scheme/hiMainForm_1FEA490.h"

namespace {

// "конец перебора"
constexpr std::string_view endNoticeText = "\xea\xee\xed\xe5\xf6 \xef\xe5\xf0\xe5\xe1\xee\xf0\xe0";
// Often enough for a prompt stop, rarely enough to cost nothing.
constexpr int pollPeriodMs = 20;

void typeInto(THIEdit& edit, const std::string& text) {
  TData value = dtString(text);
  callEvent(linkTo<&THIEdit::SetText>(edit), value);
}

bool holdsALink(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!line.empty()) return true;
  return false;
}

class BatchSession {
 public:
  BatchSession(const BatchOptions& options, BatchProgress& progress, const StopRequest& stopRequested)
      : options_(options), progress_(progress), stopRequested_(stopRequested) {}

  BatchOutcome run();
  // Told by the downloader's Finished output: a page has been processed.
  void PageFinished(TData& data, uint16_t index);

 private:
  void answerBoxesAndDialogs();
  bool prepare();
  void poll();
  bool workDone();
  void finish(BatchEnd end, int signal);
  size_t rowsInList() const;

  const BatchOptions& options_;
  BatchProgress& progress_;
  const StopRequest& stopRequested_;
  platform::HeadlessPlatform platform_{platform::HeadlessPlatform::Clock::Real};
  platform::CurlInternet internet_;
  std::unique_ptr<TClassMainForm_1FEA490> scheme_;
  std::unique_ptr<platform::Timer> pollTimer_;
  TLink forwardFinished_;
  bool endNoticeShown_ = false;
  bool finished_ = false;
  size_t rowsBeforePage_ = 0;
  BatchOutcome outcome_;
};

void BatchSession::answerBoxesAndDialogs() {
  platform_.setMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
    if (request.text == endNoticeText) endNoticeShown_ = true;
    return 0;
  });
  platform_.setFileDialogHandler(
      [this](const platform::FileDialogRequest&) -> std::optional<platform::Bytes> { return options_.baseFile; });
}

// The page count is known once the base is in; a base without a link ends
// the run here, since the scan would wait for its end notice for ever.
bool BatchSession::prepare() {
  TClassMainForm_1FEA490& scheme = *scheme_;
  scheme.MainForm->Start();
  if (options_.baseFile) {
    scheme.OpenButton->button()->simulateClick();
    if (!holdsALink(scheme.LinkList->lines())) return false;
    outcome_.tally.pageCount = scheme.LinkList->lines().size();
  } else {
    outcome_.tally.pageCount = 1;
  }
  if (options_.interval) typeInto(*scheme.IntervalEdit, *options_.interval);
  if (options_.defaultChance) typeInto(*scheme.DefaultChanceEdit, *options_.defaultChance);
  if (options_.baseFile)
    scheme.StartButton->button()->simulateClick();
  else
    typeInto(*scheme.UrlEdit, *options_.url);
  return true;
}

size_t BatchSession::rowsInList() const {
  // Counted, not copied: the list grows with every page of a long scan.
  int lines = scheme_->ResultList->listBox()->count();
  return lines <= 0 ? 0 : static_cast<size_t>(lines - 1);  // the header line is no row
}

void BatchSession::PageFinished(TData& data, uint16_t) {
  callEvent(forwardFinished_, data);
  BatchTally& tally = outcome_.tally;
  ++tally.pages;
  tally.rows = rowsInList();
  if (tally.rows == rowsBeforePage_) ++tally.pagesWithoutRows;
  rowsBeforePage_ = tally.rows;
  tally.rejectedRows = static_cast<size_t>(scheme_->RowCheck->rejectedCount());
  progress_.pageDone(tally, scheme_->TitleLabel->label()->text());
  // The last page may just have ended the work: look once this event is
  // over rather than at the next poll. A post refused means the loop has
  // already ended, and then there is nothing left to look at.
  static_cast<void>(platform_.post([this] { poll(); }));
}

bool BatchSession::workDone() {
  TData busy;
  scheme_->Downloader->Busy(busy, 0);
  if (toInteger(busy) != 0) return false;
  return options_.baseFile ? endNoticeShown_ : outcome_.tally.pages > 0;
}

void BatchSession::poll() {
  if (finished_) return;  // a check posted before the end may still come
  if (int signal = stopRequested_ ? stopRequested_() : 0; signal != 0)
    finish(BatchEnd::Interrupted, signal);
  else if (workDone())
    finish(BatchEnd::Done, 0);
}

// Takes the list while its control still exists, then closes the window as a
// user would: the routines go inert and the loop ends.
void BatchSession::finish(BatchEnd end, int signal) {
  finished_ = true;
  pollTimer_->stop();
  outcome_.end = end;
  outcome_.signal = signal;
  outcome_.lines = scheme_->ResultList->lines();
  outcome_.tally.rows = rowsInList();
  scheme_->MainForm->form()->simulateClose();
}

BatchOutcome BatchSession::run() {
  setSiteHost(options_.siteHost.value_or(LOOTMINE_SITE_HOST));
  answerBoxesAndDialogs();
  scheme_ = std::make_unique<TClassMainForm_1FEA490>(platform_, internet_);
  forwardFinished_ = scheme_->Downloader->out.Finished;
  scheme_->Downloader->out.Finished = linkTo<&BatchSession::PageFinished>(*this);
  if (!prepare()) {
    outcome_.end = BatchEnd::NoLinks;
    scheme_->MainForm->form()->simulateClose();
  } else {
    pollTimer_ = platform_.createTimer();
    pollTimer_->setTickHandler([this] { poll(); });
    pollTimer_->start(pollPeriodMs);
  }
  platform_.runLoop();
  scheme_.reset();
  return std::move(outcome_);
}

}  // namespace

BatchOutcome runBatchSession(const BatchOptions& options, BatchProgress& progress, const StopRequest& stopRequested) {
  BatchSession session(options, progress, stopRequested);
  return session.run();
}
