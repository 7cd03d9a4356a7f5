#pragma once

// The behaviour suite's driver for the Qt backend, on whatever platform plugin
// QT_QPA_PLATFORM names (offscreen in the tests): the real message loop in
// real time, real boxes and dialogs answered from inside their own loops, and
// the user's acts as key, mouse and close events on the widgets.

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
  void endLoop() override;
  bool exactTiming() const override { return false; }

  // Ctrl+A, then a key press for each character, or Delete for no text.
  void type(Edit& edit, const Bytes& text) override;
  // A press and a release of the left mouse button in the middle.
  void click(Button& button) override;
  // The same on the line.
  void selectLine(ListBox& list, int index) override;
  void close(Form& form) override;
  // The key goes to the focus widget of the window, or to the window.
  Control* tab(Form& form, bool backwards) override;
  std::vector<Control*> controls(Form& form) override;
  std::optional<Bytes> tooltipOf(const Control& control) override;

 private:
  class AnsweringPlatform;

  char programName_[16] = "lootmine-tests";
  char* argv_[2] = {programName_, nullptr};
  std::unique_ptr<QtPlatform> qt_;
  std::unique_ptr<AnsweringPlatform> answering_;
};

PlatformDriverFactory qtDriverFactory();

}  // namespace platform::testing
