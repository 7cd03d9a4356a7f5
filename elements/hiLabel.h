#pragma once

#include <string>

#include "elements/hiWin.h"

// One line of static text that sizes itself to its text.
class THILabel : public THIWin {
 public:
  THILabel(platform::Platform& platform, const THIWin& parent);

  std::string Caption;  // the initial text
  struct {
    TLink Text;
  } dataIn;

  // Shows the text read by the string rule (no default).
  void SetText(TData& data, uint16_t index);

  platform::Label* label() const { return static_cast<platform::Label*>(control()); }

 protected:
  platform::Control* createControl() override;
  void applyKindProperties() override;
};
