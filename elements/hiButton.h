#pragma once

#include <string>

#include "elements/hiWin.h"

// A push button with a caption that may wrap; never the default button.
class THIButton : public THIWin {
 public:
  THIButton(platform::Platform& platform, const THIWin& parent);

  std::string Caption;
  TData Data;
  struct {
    // Fires (direct) on each click with a copy of Data.
    TLink Clicked;
  } out;

  platform::Button* button() const { return static_cast<platform::Button*>(control()); }

 protected:
  platform::Control* createControl() override;
  void applyKindProperties() override;
};
