#pragma once

// The headless window layer: in-memory controls that behave as the real ones
// do, an event loop on a manual clock that tests move by hand (or on the real
// clock, for the batch tool), message boxes and the open-file dialog answered
// by a script, and synchronise for worker threads.
//
// Everything but post(), quit(), synchronise() and waitingSynchroniseCalls()
// belongs to the user-interface thread: the thread that made the platform.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/HandOver.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessControl.h"
#include "platform/headless/HeadlessTimer.h"
#include "platform/headless/LoopSignal.h"

namespace platform {

class HeadlessForm;

struct TooltipSettings {
  Font font;
  int showAfterMs = 0;
  int showForMs = 0;
};

class HeadlessPlatform : public Platform, private ControlHost {
 public:
  using Clock = ClockKind;
  using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
  using FileDialogHandler = std::function<std::optional<Bytes>(const FileDialogRequest&)>;

  explicit HeadlessPlatform(Clock clock);
  // Ends the loop if it still runs (shutdown()).
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // ---- Platform
  void showApplication(const Bytes& caption) override;
  Form* createForm() override;
  std::unique_ptr<Timer> createTimer() override;
  // Ask the handler while the box is open; without one the box is answered
  // 0 (OK), the dialog cancelled, at once.
  int showMessageBox(Form* owner, const MessageBoxRequest& request) override;
  std::optional<Bytes> showOpenFileDialog(Form* owner, const FileDialogRequest& request) override;
  void configureTooltips(const Font& font, int showAfterMs, int showForMs) override;
  void addTooltip(Control& control, const Bytes& text) override;
  void removeTooltip(Control& control) override;
  // Runs until quit() (at once when quit() came before), then ends the loop:
  // synchronise and post are refused from then on, and every form and
  // control is destroyed, their elements told.
  void runLoop() override;
  void quit() override;
  bool synchronise(const std::function<void()>& routine) override;
  bool post(std::function<void()> routine) override;
  int screenDpi() const override { return 96; }

  // ---- Driving the loop (user-interface thread)
  // Lets ms pass with the loop running: due ticks fire in order of due time
  // (the clock standing at each due time), queued routines run. A real clock
  // sleeps meanwhile.
  void advance(int64_t ms);
  // Runs the queued routines and the ticks already due, without moving time.
  void processPending();
  // Runs queued routines (and, on a real clock, ticks) until holds() is true
  // or realTimeout has passed in real time; answers holds(). A manual clock
  // stands still meanwhile.
  bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout);
  // The user-interface thread is busy for ms: time passes, nothing is served,
  // ticks falling due meanwhile wait (and arrive as one).
  void stall(int64_t ms);
  // Ends the loop without running it, as its end after quit() does.
  void shutdown();
  int64_t nowMs() const { return clock_.nowMs(); }
  bool loopEnded() const { return calls_.closed(); }

  // ---- Any thread
  size_t waitingSynchroniseCalls() const { return calls_.waitingCallers(); }

  // ---- Script and screen
  void setMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler_ = std::move(handler); }
  void setFileDialogHandler(FileDialogHandler handler) { fileDialogHandler_ = std::move(handler); }
  // How many boxes and dialogs are open now, one inside the other.
  int modalDepth() const { return modalDepth_; }
  bool applicationShown() const { return applicationShown_; }
  // Whether the main window (the first form made) is up.
  bool mainFormVisible() const;
  const Bytes& applicationCaption() const { return applicationCaption_; }
  const std::optional<TooltipSettings>& tooltipSettings() const { return tooltipSettings_; }
  size_t tooltipCount() const { return tooltips_.size(); }
  // The tip shown over control, if it has one.
  std::optional<Bytes> tooltipOf(const Control& control) const;
  // The live forms, in creation order.
  std::vector<Form*> forms() const;

 private:
  ControlHost& asHost() { return *this; }
  // The loop itself: runs until stop() holds or the clock reaches untilMs.
  void runMessages(int64_t untilMs, const std::function<bool()>& stop);
  bool fireDueTimer(int64_t limitMs);
  void sleepUntil(std::optional<int64_t> ms, bool wakeOnQuit);
  void tearDownForms();
  void forgetControl(const Control& control) { tooltips_.erase(&control); }

  void focusRequested(Control&) override {}
  void reachabilityChanged(Control&) override {}
  void destroyRequested(Control& form) override;
  const Control* focusedControl() const override { return nullptr; }

  HeadlessClock clock_;
  TimerSchedule timers_;
  LoopSignal signal_;
  HandOver calls_{[this] { signal_.wake(); }};
  std::vector<std::unique_ptr<HeadlessForm>> forms_;
  const Form* mainForm_ = nullptr;
  bool applicationShown_ = false;
  Bytes applicationCaption_;
  MessageBoxHandler messageBoxHandler_;
  FileDialogHandler fileDialogHandler_;
  int modalDepth_ = 0;
  std::optional<TooltipSettings> tooltipSettings_;
  std::map<const Control*, Bytes> tooltips_;
};

}  // namespace platform
