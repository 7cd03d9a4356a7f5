#include "platform/headless/HeadlessListBox.h"

namespace platform {

void HeadlessListBox::setLines(const std::vector<Bytes>& lines) {
  lines_ = LineBlock(lines);
  selected_ = -1;
}

std::vector<Bytes> HeadlessListBox::lines() const {
  std::vector<Bytes> lines;
  lines.reserve(lines_.size());
  for (std::string_view line : lines_) lines.emplace_back(line);
  return lines;
}

LineBlock HeadlessListBox::linesFrom(int first) const {
  return lines_.from(first > 0 ? static_cast<size_t>(first) : 0);
}

void HeadlessListBox::select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }

}  // namespace platform
