#pragma once

#include <vector>

#include "platform/LineBlock.h"
#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessListBox final : public HeadlessControl<ListBox> {
 public:
  using HeadlessControl::HeadlessControl;

  // New lines clear the selection.
  void setLines(const std::vector<Bytes>& lines) override;
  void addLine(std::string_view line) override { lines_.add(line); }
  const LineBlock& lineBlock() const override { return lines_; }
  int selectedIndex() const override { return selected_; }

  // ---- The user's side
  // A click on line index; an index outside the lines clears the selection.
  void select(int index);

 private:
  LineBlock lines_;
  int selected_ = -1;
};

}  // namespace platform
