/*
 * Lets the shared behaviour tests run on the headless platform. Pumping and stalling act on the
 * platform's simulated clock, user actions go through a HeadlessUser tied to the same platform,
 * and answers to boxes and dialogs are passed on as handlers.
 */
#include "tests/support/PlatformDriver.h"

#include "platform/headless/HeadlessPlatform.h"

namespace platform::testing {

namespace {

class HeadlessDriver final : public PlatformDriver {
 public:
  Platform& platform() override { return platform_; }
  void pump(std::chrono::milliseconds span) override { platform_.advance(span.count()); }
  // Simulated time goes on by a millisecond for each real one spent waiting,
  // so that ticks come as they would in real time.
  bool pumpUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout) override {
    // The limit is in real time, so a condition that never comes true still ends the wait.
    const auto giveUp = std::chrono::steady_clock::now() + realTimeout;
    while (!platform_.waitUntil(holds, std::chrono::milliseconds(1))) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      platform_.advance(1);
    }
    return true;
  }
  void stayBusy(std::chrono::milliseconds span) override { platform_.stall(span.count()); }
  void answerMessageBoxes(std::function<int(const MessageBoxRequest&)> handler) override {
    platform_.setMessageBoxHandler(std::move(handler));
  }
  void answerFileDialogs(std::function<std::optional<Bytes>(const FileDialogRequest&)> handler) override {
    platform_.setFileDialogHandler(std::move(handler));
  }
  void endLoop() override {
    // quit comes first because runLoop is called on this same thread, where nothing later could
    // ask it to end.
    platform_.quit();
    platform_.runLoop();
  }
  // Makes expectTicks demand equal counts, with no tick of tolerance.
  bool exactTiming() const override { return true; }

  void type(Edit& edit, const Bytes& text) override { user_.type(edit, text); }
  void click(Button& button) override { user_.click(button); }
  void selectLine(ListBox& list, int index) override { user_.selectLine(list, index); }
  void close(Form& form) override { user_.close(form); }
  Control* tab(Form& form, bool backwards) override { return user_.tab(form, backwards); }
  std::vector<Control*> controls(Form& form) override { return user_.controls(form); }
  std::optional<Bytes> tooltipOf(const Control& control) override { return user_.tooltipOf(control); }

 private:
  HeadlessPlatform platform_{HeadlessPlatform::Clock::Manual};
  // Must stay declared after platform_, which it is built from: members are constructed in order
  // of declaration and destroyed in reverse.
  HeadlessUser user_{platform_};
};

}  // namespace

PlatformDriverFactory headlessDriverFactory() {
  // Every call builds a new driver with its own platform, so no controls, timers or clock readings
  // pass from one test to the next.
  return {"Headless", [] { return std::make_unique<HeadlessDriver>(); }};
}

}  // namespace platform::testing
