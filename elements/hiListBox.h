#pragma once

#include <string>
#include <vector>

#include "elements/hiWin.h"

// An unsorted single-selection list box.
class THIListBox : public THIWin {
 public:
  THIListBox(platform::Platform& platform, const THIWin& parent);

  std::string Strings;  // the initial lines, split at CR or CR LF
  struct {
    TLink Text;
  } dataIn;

  // Appends the text read by the string rule as one new last line, without
  // selecting it or scrolling to it.
  void Add(TData& data, uint16_t index);

  // The lines shown; none once the control is gone.
  std::vector<std::string> lines() const;

  platform::ListBox* listBox() const { return static_cast<platform::ListBox*>(control()); }

 protected:
  platform::Control* createControl() override;
  void applyKindProperties() override;
};
