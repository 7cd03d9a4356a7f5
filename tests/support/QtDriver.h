#pragma once

// The behaviour suite's driver for the Qt backend, on whatever platform plugin
// QT_QPA_PLATFORM names (offscreen in the tests): the real message loop in
// real time, real boxes and dialogs answered from inside their own loops.

#include <memory>

#include "platform/qt/QtPlatform.h"
#include "tests/support/PlatformDriver.h"

namespace platform::testing {

class QtDriver final : public PlatformDriver {
 public:
  QtDriver();
  ~QtDriver() override;

  // The platform the suite sees: the Qt one, with its boxes and dialogs
  // answered by the handlers.
  Platform& platform() override;
  QtPlatform& qtPlatform() { return *qt_; }

  void pump(std::chrono::milliseconds span) override;
  bool pumpUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout) override;
  void stayBusy(std::chrono::milliseconds span) override;
  void answerMessageBoxes(std::function<int(const MessageBoxRequest&)> handler) override;
  void answerFileDialogs(std::function<std::optional<Bytes>(const FileDialogRequest&)> handler) override;
  // A click of the left mouse button on the line.
  void selectLine(ListBox& list, int index) override;
  void endLoop() override;
  bool exactTiming() const override { return false; }

 private:
  class AnsweringPlatform;

  char programName_[16] = "lootmine-tests";
  char* argv_[2] = {programName_, nullptr};
  std::unique_ptr<QtPlatform> qt_;
  std::unique_ptr<AnsweringPlatform> answering_;
};

PlatformDriverFactory qtDriverFactory();

}  // namespace platform::testing
