#include "batch/BatchSession.h"

#include <fstream>
#include <sstream>

#include "elements/TextLines.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessCast.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scheme/hiMainForm_1FEA490.h"

namespace {

// Often enough for a prompt stop, rarely enough to cost nothing.
constexpr int pollPeriodMs = 20;

// The links of the base as the list will hold them; none when the file
// cannot be read whole.
size_t linksIn(const std::string& path, bool& holdsALink) {
  holdsALink = false;
  try {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> lines = splitLines(text.str());
    for (const std::string& line : lines)
      if (!line.empty()) holdsALink = true;
    return lines.size();
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

class BatchSession final : private TSchemeObserver {
 public:
  BatchSession(const BatchOptions& options, BatchProgress& progress, const StopRequest& stopRequested)
      : options_(options), progress_(progress), stopRequested_(stopRequested) {}

  BatchOutcome run();

 private:
  // What the scheme tells.
  void pageFinished(const TPageReport& report) override;
  void scanEnded() override { scanEnded_ = true; }

  void answerBoxesAndDialogs();
  bool prepare();
  void poll();
  bool workDone() const;
  void finish(BatchEnd end, int signal);

  const BatchOptions& options_;
  BatchProgress& progress_;
  const StopRequest& stopRequested_;
  platform::HeadlessPlatform platform_{platform::HeadlessPlatform::Clock::Real};
  platform::CurlInternet internet_;
  std::unique_ptr<TClassMainForm_1FEA490> scheme_;
  TSchemeControls controls_;
  std::unique_ptr<platform::Timer> pollTimer_;
  bool scanEnded_ = false;
  bool finished_ = false;
  BatchOutcome outcome_;
};

void BatchSession::answerBoxesAndDialogs() {
  platform_.setMessageBoxHandler([](const platform::MessageBoxRequest&) { return 0; });
  platform_.setFileDialogHandler(
      [this](const platform::FileDialogRequest&) -> std::optional<platform::Bytes> { return options_.baseFile; });
}

// Does what a user of the window would: opens the base, types the period and
// the chance, presses start, or pastes the one address. A base without a
// link ends the run here, since the scan would wait for its end for ever.
bool BatchSession::prepare() {
  scheme_->MainForm->Start();
  if (options_.baseFile) {
    bool holdsALink = false;
    outcome_.tally.pageCount = linksIn(*options_.baseFile, holdsALink);
    if (!holdsALink) return false;
    platform::asHeadless(*controls_.openBase).click();
  } else {
    outcome_.tally.pageCount = 1;
  }
  if (options_.interval) controls_.period->setText(*options_.interval);
  if (options_.defaultChance) controls_.defaultChance->setText(*options_.defaultChance);
  if (options_.baseFile)
    platform::asHeadless(*controls_.startScan).click();
  else
    controls_.address->setText(*options_.url);  // one change, as a paste: typing would fetch every prefix
  return true;
}

void BatchSession::pageFinished(const TPageReport& report) {
  BatchTally& tally = outcome_.tally;
  ++tally.pages;
  tally.rows += report.rows;
  tally.rejectedRows += report.refused;
  if (report.tooBigForMemory) {
    ++tally.pagesTooBigForMemory;
    progress_.pageTooBigForMemory(tally);
  } else {
    if (report.rows == 0) ++tally.pagesWithoutRows;
    progress_.pageDone(tally, report.title);
  }
  // The last page may just have ended the work: look once this event is
  // over rather than at the next poll. A post refused means the loop has
  // already ended, and then there is nothing left to look at.
  static_cast<void>(platform_.post([this] { poll(); }));
}

bool BatchSession::workDone() const { return options_.baseFile ? scanEnded_ : outcome_.tally.pages > 0; }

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
  outcome_.lines = controls_.results->lines();
  platform::asHeadless(*controls_.window).close();
}

BatchOutcome BatchSession::run() {
  TSchemeSettings settings;
  if (options_.siteHost) settings.siteHost = *options_.siteHost;
  answerBoxesAndDialogs();
  TSchemeObserver* observer = this;
  scheme_ = std::make_unique<TClassMainForm_1FEA490>(platform_, internet_, settings, nullptr, observer);
  controls_ = scheme_->controls();
  if (!prepare()) {
    outcome_.end = BatchEnd::NoLinks;
    platform::asHeadless(*controls_.window).close();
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
