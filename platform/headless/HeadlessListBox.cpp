#include "platform/headless/HeadlessListBox.h"

namespace platform {

void HeadlessListBox::setLines(const std::vector<Bytes>& lines) {
  LineStore store;
  for (const Bytes& line : lines) store.add(line);
  lines_.swap(store);
  selected_ = -1;
}

std::vector<Bytes> HeadlessListBox::linesFrom(int first) const {
  if (first < 0) first = 0;
  std::vector<Bytes> lines;
  if (static_cast<size_t>(first) >= lines_.size()) return lines;
  lines.reserve(lines_.size() - static_cast<size_t>(first));
  for (size_t i = static_cast<size_t>(first); i < lines_.size(); ++i) lines.emplace_back(lines_[i]);
  return lines;
}

void HeadlessListBox::select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }

}  // namespace platform
