#pragma once

// The window layer on Qt Widgets: the real window of the program.
//
// Everything but synchronise() and post() belongs to the user-interface
// thread: the thread that made the platform.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

class QApplication;

namespace platform {

class HandOver;
class QtForm;
class QtTooltips;
class QtWakeUp;

class QtPlatform final : public Platform {
 public:
  // Owns the QApplication; only one may exist at a time (std::logic_error
  // otherwise). Qt is given the program's name (argv[0]) alone: the program
  // takes no option of Qt's own (-style, -reverse, -platform, ...).
  QtPlatform(int argc, char** argv);
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Qt has no application window of its own: the caption becomes the
  // application's display name.
  void showApplication(const Bytes& caption) override;
  Form* createForm() override;
  std::unique_ptr<Timer> createTimer() override;
  int showMessageBox(Form* owner, const MessageBoxRequest& request) override;
  std::optional<Bytes> showOpenFileDialog(Form* owner, const FileDialogRequest& request) override;
  void configureTooltips(const Font& font, int showAfterMs, int showForMs) override;
  void addTooltip(Control& control, const Bytes& text) override;
  void removeTooltip(Control& control) override;
  // Runs QApplication::exec until quit() (at once when quit() came before);
  // then refuses synchronise and post and destroys every form, elements
  // told first.
  void runLoop() override;
  // Ends the loop, and with it any modal box or dialog open inside it.
  void quit() override;
  bool synchronise(const std::function<void()>& routine) override;
  bool post(std::function<void()> routine) override;
  int screenDpi() const override;

  bool applicationShown() const { return applicationShown_; }
  bool loopEnded() const { return loopEnded_; }
  // Threads waiting in synchronise() whose routine has not run yet.
  int waitingSynchroniseCalls() const;
  // The live forms, in creation order.
  std::vector<Form*> forms() const;
  // The tooltip manager, which keeps each widget's tip.
  const QtTooltips& tooltips() const { return *tooltips_; }

  // Writes a picture of the form as it is drawn to a PNG file (path in the
  // file system's bytes); false when it cannot be written.
  static bool grab(Form& form, const std::string& pngPath);

 private:
  void releaseForm(const Control& form);
  void destroyForms();

  // What Qt sees of the command line; it must outlive the application.
  std::string programName_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<HandOver> handOver_;
  std::unique_ptr<QtWakeUp> wakeUp_;
  std::unique_ptr<QtTooltips> tooltips_;
  std::vector<std::unique_ptr<QtForm>> forms_;
  bool applicationShown_ = false;
  bool quitRequested_ = false;
  bool loopEnded_ = false;
};

}  // namespace platform
