#include "platform/headless/HeadlessListBox.h"

namespace platform {

void HeadlessListBox::setLines(const std::vector<Bytes>& lines) {
  lines_ = lines;
  selected_ = -1;
}

std::vector<Bytes> HeadlessListBox::linesFrom(int first) const {
  if (first < 0) first = 0;
  if (static_cast<size_t>(first) >= lines_.size()) return {};
  return {lines_.begin() + first, lines_.end()};
}

void HeadlessListBox::select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }

}  // namespace platform
