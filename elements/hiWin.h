#pragma once

#include <cstdint>
#include <string>

#include "elements/Share.h"
#include "platform/Platform.h"

class THIHintManager;

// The base of the visual kinds: owns one control of the window layer. The
// layer may destroy the control first (at the end of the message loop); the
// element is told and forgets it. An element freed first destroys it.
class THIWin {
 public:
  virtual ~THIWin();
  THIWin(const THIWin&) = delete;
  THIWin& operator=(const THIWin&) = delete;

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Align = 0;  // 0: not docked, the only kind this layer knows
  uint32_t Color = platform::systemColor(platform::colorButtonFace);
  TFontRec Font;
  int ParentFont = 0;  // 0: own font; otherwise the parent's
  int Visible = 1;
  int Enabled = 1;
  int Cursor = 0;       // 0: default
  int TabOrder = 0;     // 0: tab stop in creation order
  int Ctl3D = 0;        // 0: sunken client edge; 1: no edge
  int WinStyle = 0;     // no extra window styles
  std::string Hint;     // tooltip text; empty: none
  int Transparent = 0;  // 0: opaque

  // Creates the control at once, applies the properties and shows it when
  // Visible is 1.
  void setUp();
  // Registers Hint with the tooltip manager when it is not empty.
  void attachTooltip(THIHintManager& hints);

  // The control, or null before set-up and once it is gone.
  platform::Control* control() const { return control_; }
  // The control when it is a window that others sit on or are owned by.
  platform::Form* form() const { return dynamic_cast<platform::Form*>(control_); }

 protected:
  // parent: the element whose window the control is created on; null for the
  // main window.
  THIWin(platform::Platform& platform, const THIWin* parent);

  platform::Platform& platform() const { return platform_; }
  // The form to create the control on (null for the main window); it lives
  // while the element is set up, which the scheme does as it builds.
  platform::Form* parentForm() const;
  // Takes the control into the element's care.
  void adopt(platform::Control* control);

  virtual platform::Control* createControl() = 0;
  virtual void applyKindProperties() {}
  virtual bool showsAtSetUp() const { return true; }

 private:
  platform::Font fontOf() const;
  void applyBaseProperties();

  platform::Platform& platform_;
  const THIWin* parent_;
  platform::Control* control_ = nullptr;
  bool tooltip_ = false;
};
