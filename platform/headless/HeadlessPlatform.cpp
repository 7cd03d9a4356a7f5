/*
 * Runs the user-interface loop without real windows: it serves queued routines, fires due timers
 * and sleeps until the next thing due. runLoop, advance and processPending drive runMessages with
 * their own time limit, while waitUntil loops by itself because its deadline is in real time
 * whatever the clock. On a manual clock a sleep with a known end just moves the clock. Shutting
 * down closes the call queue before the forms are destroyed.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "platform/headless/HeadlessForm.h"

namespace platform {

namespace {

constexpr int64_t forever = std::numeric_limits<int64_t>::max();
// How often waitUntil looks at its condition while no routine arrives: the
// condition may turn on a worker's own state.
constexpr std::chrono::milliseconds conditionPollSlice{1};

int64_t later(int64_t nowMs, int64_t ms) {
  if (ms <= 0) return nowMs;
  // Compared by subtraction, since the sum could overflow: at 10, a span of forever - 5 exceeds
  // forever - 10 and gives forever.
  return ms > forever - nowMs ? forever : nowMs + ms;
}

// Counts the boxes open one inside the other, exceptions included.
class ModalScope {
 public:
  explicit ModalScope(int& depth) : depth_(depth) { ++depth_; }
  ~ModalScope() { --depth_; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

HeadlessPlatform::HeadlessPlatform(Clock clock) : clock_(clock), timers_(clock_) {}

HeadlessPlatform::~HeadlessPlatform() { shutdown(); }

void HeadlessPlatform::showApplication(const Bytes& caption) {
  applicationShown_ = true;
  applicationCaption_ = caption;
}

Form* HeadlessPlatform::createForm() {
  auto form = std::make_unique<HeadlessForm>(asHost(), [this](const Control& control) { forgetControl(control); });
  // A form made while there is no main form becomes it, also after an earlier main form was
  // destroyed.
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
  return forms_.back().get();
}

std::unique_ptr<Timer> HeadlessPlatform::createTimer() { return std::make_unique<HeadlessTimer>(timers_); }

bool HeadlessPlatform::mainFormVisible() const { return mainForm_ && mainForm_->visible(); }

int HeadlessPlatform::showMessageBox(Form*, const MessageBoxRequest& request) {
  // A copy: the handler may set another one for the next box.
  auto handler = messageBoxHandler_;
  ModalScope open(modalDepth_);
  return handler ? handler(request) : 0;
}

std::optional<Bytes> HeadlessPlatform::showOpenFileDialog(Form*, const FileDialogRequest& request) {
  auto handler = fileDialogHandler_;
  ModalScope open(modalDepth_);
  return handler ? handler(request) : std::nullopt;
}

void HeadlessPlatform::configureTooltips(const Font& font, int showAfterMs, int showForMs) {
  tooltipSettings_ = TooltipSettings{font, showAfterMs, showForMs};
}

void HeadlessPlatform::addTooltip(Control& control, const Bytes& text) { tooltips_[&control] = text; }

void HeadlessPlatform::removeTooltip(Control& control) { forgetControl(control); }

std::optional<Bytes> HeadlessPlatform::tooltipOf(const Control& control) const {
  auto found = tooltips_.find(&control);
  if (found == tooltips_.end()) return std::nullopt;
  return found->second;
}

void HeadlessPlatform::runLoop() {
  if (calls_.closed()) return;
  runMessages(forever, [this] { return signal_.quitRequested(); });
  shutdown();
}

void HeadlessPlatform::quit() { signal_.requestQuit(); }

bool HeadlessPlatform::synchronise(const std::function<void()>& routine) { return calls_.synchronise(routine); }

bool HeadlessPlatform::post(std::function<void()> routine) { return calls_.post(std::move(routine)); }

void HeadlessPlatform::advance(int64_t ms) { runMessages(later(clock_.nowMs(), ms), nullptr); }

void HeadlessPlatform::processPending() { runMessages(clock_.nowMs(), nullptr); }

bool HeadlessPlatform::waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout) {
  auto deadline = std::chrono::steady_clock::now() + realTimeout;
  for (;;) {
    calls_.runQueued();
    bool fired = clock_.kind() == Clock::Real && fireDueTimer(clock_.nowMs());
    if (holds()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Another timer may be due already, so look again without sleeping. The deadline was checked
    // just before, so timers that keep firing cannot hold the loop past it.
    if (fired) continue;
    auto wake = std::min(deadline, now + conditionPollSlice);
    HeadlessTimer* next = timers_.earliest();
    if (clock_.kind() == Clock::Real && next) wake = std::min(wake, clock_.realMomentOf(next->dueMs()));
    signal_.wait(wake, false);
  }
}

// On a manual clock time passes here but no timer fires; those now due wait for the next message
// run.
void HeadlessPlatform::stall(int64_t ms) {
  if (ms <= 0) return;
  if (clock_.kind() == Clock::Manual)
    clock_.moveTo(later(clock_.nowMs(), ms));
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void HeadlessPlatform::shutdown() {
  calls_.close();
  tearDownForms();
}

std::vector<Form*> HeadlessPlatform::forms() const {
  std::vector<Form*> live;
  for (const auto& form : forms_) live.push_back(form.get());
  return live;
}

void HeadlessPlatform::runMessages(int64_t untilMs, const std::function<bool()>& stop) {
  for (;;) {
    calls_.runQueued();
    // Asked after the routines and before each single timer, so a quit requested by either ends
    // the loop before another timer fires.
    if (stop && stop()) return;
    if (fireDueTimer(untilMs)) continue;
    if (clock_.nowMs() >= untilMs) return;
    // Stays empty with no timer and no limit: the sleep then has no set end.
    std::optional<int64_t> wakeMs;
    if (HeadlessTimer* next = timers_.earliest())
      wakeMs = std::min(next->dueMs(), untilMs);
    else if (untilMs != forever)
      wakeMs = untilMs;
    sleepUntil(wakeMs, stop != nullptr);
  }
}

bool HeadlessPlatform::fireDueTimer(int64_t limitMs) {
  HeadlessTimer* timer = timers_.earliest();
  int64_t nowMs = clock_.nowMs();
  // The limit holds even when a real clock has run past it: with limit 100 and the clock at 130, a
  // timer due at 120 does not fire in this run.
  if (!timer || timer->dueMs() > std::min(nowMs, limitMs)) return false;
  timer->fire(nowMs);
  return true;
}

void HeadlessPlatform::sleepUntil(std::optional<int64_t> ms, bool wakeOnQuit) {
  // A manual clock jumps to the given moment; without one it blocks on the signal like a real
  // clock.
  if (clock_.kind() == Clock::Manual && ms) {
    clock_.moveTo(*ms);
    return;
  }
  std::optional<LoopSignal::Moment> until;
  if (ms) until = clock_.realMomentOf(*ms);
  signal_.wait(until, wakeOnQuit);
}

void HeadlessPlatform::tearDownForms() {
  std::vector<std::unique_ptr<HeadlessForm>> gone;
  // Swapped out first, so forms_ is empty while the destroyed handlers run: one that asks to
  // destroy its form finds no match in destroyRequested, and the form is not freed twice.
  gone.swap(forms_);
  mainForm_ = nullptr;
  for (const auto& form : gone) {
    form->notifyAllDestroyed();
    forgetControl(*form);
  }
}

void HeadlessPlatform::destroyRequested(Control& form) {
  auto at = std::find_if(forms_.begin(), forms_.end(), [&](const auto& live) { return live.get() == &form; });
  if (at == forms_.end()) return;
  std::unique_ptr<HeadlessForm> gone = std::move(*at);
  forms_.erase(at);
  if (mainForm_ == gone.get()) mainForm_ = nullptr;
  gone->notifyControlsDestroyed();
  forgetControl(*gone);
}

}  // namespace platform
