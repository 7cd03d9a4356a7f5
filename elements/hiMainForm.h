#pragma once

#include <string>

#include "elements/hiWin.h"

// The main window. Its form is made, hidden, when the element is created and
// is the parent of every other visual element. Closing it makes the event
// routines inert and ends the message loop.
class THIMainForm : public THIWin {
 public:
  explicit THIMainForm(platform::Platform& platform);
  ~THIMainForm() override;

  std::string Caption;
  int BorderStyle = static_cast<int>(platform::BorderStyle::Sizeable);
  std::string Icon;  // resource name; empty: none
  int AlphaBlend = 255;
  int WindowState = 0;  // 0: normal
  int HideInTaskbar = 0;
  int DragAnywhere = 0;
  std::string SavePosition;  // empty: no position kept
  int ClientSize = 0;        // 0: Width and Height are the outer size
  struct {
    TLink Started;
  } out;

  // The start, once: the application window is shown, the event routines go
  // live, the start handlers run (Started fires, direct, NULL), and only then
  // does the window appear.
  void Start();

 protected:
  platform::Control* createControl() override { return nullptr; }
  void applyKindProperties() override;
  bool showsAtSetUp() const override { return false; }

 private:
  static void started(void* element);
  void closed();
};
