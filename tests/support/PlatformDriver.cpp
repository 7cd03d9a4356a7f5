#include "tests/support/PlatformDriver.h"

#include "platform/headless/HeadlessCast.h"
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
  void selectLine(ListBox& list, int index) override { asHeadless(list).select(index); }
  void endLoop() override {
    platform_.quit();
    platform_.runLoop();
  }
  bool exactTiming() const override { return true; }

 private:
  HeadlessPlatform platform_{HeadlessPlatform::Clock::Manual};
};

}  // namespace

PlatformDriverFactory headlessDriverFactory() {
  return {"Headless", [] { return std::make_unique<HeadlessDriver>(); }};
}

}  // namespace platform::testing
