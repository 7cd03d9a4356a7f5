#include "batch/BatchSession.h"

#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessCast.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scheme/hiMainForm_1FEA490.h"

namespace {

using Clock = std::chrono::steady_clock;

// Often enough for a prompt stop, rarely enough to cost nothing.
constexpr int pollPeriodMs = 20;

class BatchSession final : private TSchemeObserver {
 public:
  BatchSession(const BatchOptions& options, const BatchBase* base, BatchScratch& scratch, BatchPlan& plan,
               const StopRequest& stopRequested)
      : options_(options), base_(base), scratch_(scratch), plan_(plan), stopRequested_(stopRequested) {}

  BatchSessionEnd run();

 private:
  // What the scheme tells.
  void pageFinished(TPageReport report) override;
  void scanEnded() override { scanEnded_ = true; }

  void answerBoxesAndDialogs();
  void prepare();
  void poll();
  bool roundOver() const;
  bool mayLaunch() const;
  void nextRound();
  void launchRound();
  void finish(BatchEnd end, int signal, std::string error = {});

  const BatchOptions& options_;
  const BatchBase* base_;
  BatchScratch& scratch_;
  BatchPlan& plan_;
  const StopRequest& stopRequested_;
  platform::HeadlessPlatform platform_{platform::HeadlessPlatform::Clock::Real};
  platform::CurlInternet internet_;
  std::unique_ptr<TClassMainForm_1FEA490> scheme_;
  TSchemeControls controls_;
  std::unique_ptr<platform::Timer> pollTimer_;
  std::chrono::milliseconds period_{6000};
  std::optional<BatchRound> round_;
  bool launched_ = false;
  size_t pagesInRound_ = 0;
  bool scanEnded_ = false;
  std::optional<Clock::time_point> lastPageEnd_;
  std::string planError_;
  std::string roundBase_;
  bool finished_ = false;
  BatchSessionEnd end_;
};

void BatchSession::answerBoxesAndDialogs() {
  platform_.setMessageBoxHandler([](const platform::MessageBoxRequest&) { return 0; });
  platform_.setFileDialogHandler(
      [this](const platform::FileDialogRequest&) -> std::optional<platform::Bytes> { return roundBase_; });
}

// Does what a user of the window would before the first page: types the
// period and the chance.
void BatchSession::prepare() {
  scheme_->MainForm->Start();
  end_.header = controls_.results->lines().at(0);
  if (options_.interval) {
    controls_.period->setText(*options_.interval);
    period_ = std::chrono::milliseconds(std::stoll(*options_.interval));
  }
  if (options_.defaultChance) controls_.defaultChance->setText(*options_.defaultChance);
}

void BatchSession::pageFinished(TPageReport report) {
  if (!round_ || !launched_ || pagesInRound_ >= round_->links.size()) return;
  size_t link = round_->links[pagesInRound_++];
  lastPageEnd_ = Clock::now();
  if (std::string error = plan_.pageDone(link, std::move(report)); !error.empty() && planError_.empty())
    planError_ = error;
  // The last page may just have ended the round: look once this event is
  // over rather than at the next poll. A post refused means the loop has
  // already ended, and then there is nothing left to look at.
  static_cast<void>(platform_.post([this] { poll(); }));
}

bool BatchSession::roundOver() const {
  if (!launched_) return false;
  return base_ ? scanEnded_ : pagesInRound_ >= round_->links.size();
}

// A base round keeps the period by itself: its first tick comes one period
// after the start. A pasted address is requested at once, so it waits.
bool BatchSession::mayLaunch() const {
  Clock::time_point now = Clock::now();
  if (now < round_->notBefore) return false;
  return base_ || !lastPageEnd_ || now >= *lastPageEnd_ + period_;
}

void BatchSession::nextRound() {
  round_ = plan_.nextRound();
  launched_ = false;
  if (!round_) finish(BatchEnd::Done, 0);
}

// Does what a user of the window would for a round: opens its base and
// presses start, or pastes the one address.
void BatchSession::launchRound() {
  launched_ = true;
  pagesInRound_ = 0;
  scanEnded_ = false;
  if (!base_) {
    controls_.address->setText(*options_.url);  // one change, as a paste: typing would fetch every prefix
    return;
  }
  std::string error;
  bool wholeBase = round_->links.size() == base_->lines.size();
  for (size_t i = 0; wholeBase && i < round_->links.size(); ++i) wholeBase = round_->links[i] == i;
  roundBase_ = wholeBase ? base_->path : writeRoundBase(*base_, round_->links, scratch_, error);
  if (roundBase_.empty()) return finish(BatchEnd::Failed, 0, error);
  platform::asHeadless(*controls_.openBase).click();
  platform::asHeadless(*controls_.startScan).click();
}

void BatchSession::poll() {
  if (finished_) return;  // a check posted before the end may still come
  if (int signal = stopRequested_ ? stopRequested_() : 0; signal != 0) return finish(BatchEnd::Interrupted, signal);
  if (!planError_.empty()) return finish(BatchEnd::Failed, 0, planError_);
  if (roundOver()) nextRound();
  if (!finished_ && round_ && !launched_ && mayLaunch()) launchRound();
}

// Closes the window as a user would: the routines go inert and the loop ends.
void BatchSession::finish(BatchEnd end, int signal, std::string error) {
  finished_ = true;
  pollTimer_->stop();
  end_.end = end;
  end_.signal = signal;
  end_.error = std::move(error);
  platform::asHeadless(*controls_.window).close();
}

BatchSessionEnd BatchSession::run() {
  TSchemeSettings settings;
  if (options_.siteHost) settings.siteHost = *options_.siteHost;
  answerBoxesAndDialogs();
  TSchemeObserver* observer = this;
  scheme_ = std::make_unique<TClassMainForm_1FEA490>(platform_, internet_, settings, nullptr, observer);
  controls_ = scheme_->controls();
  pollTimer_ = platform_.createTimer();
  pollTimer_->setTickHandler([this] { poll(); });
  pollTimer_->start(pollPeriodMs);
  prepare();
  nextRound();
  if (!finished_) poll();
  platform_.runLoop();
  scheme_.reset();
  return std::move(end_);
}

}  // namespace

BatchSessionEnd runBatchSession(const BatchOptions& options, const BatchBase* base, BatchScratch& scratch,
                                BatchPlan& plan, const StopRequest& stopRequested) {
  BatchSession session(options, base, scratch, plan, stopRequested);
  return session.run();
}
