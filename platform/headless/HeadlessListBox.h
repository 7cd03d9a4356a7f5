#pragma once

#include <utility>
#include <vector>

#include "platform/headless/HeadlessControl.h"

namespace platform {

class HeadlessListBox final : public HeadlessControl<ListBox> {
 public:
  using HeadlessControl::HeadlessControl;

  // New lines clear the selection.
  void setLines(const std::vector<Bytes>& lines) override;
  void addLine(const Bytes& line) override { lines_.push_back(line); }
  void addLine(Bytes&& line) override { lines_.push_back(std::move(line)); }
  std::vector<Bytes> lines() const override { return lines_; }
  std::vector<Bytes> linesFrom(int first) const override;
  int count() const override { return static_cast<int>(lines_.size()); }
  int selectedIndex() const override { return selected_; }

  // ---- The user's side
  // A click on line index; an index outside the lines clears the selection.
  void select(int index);

 private:
  std::vector<Bytes> lines_;
  int selected_ = -1;
};

}  // namespace platform
