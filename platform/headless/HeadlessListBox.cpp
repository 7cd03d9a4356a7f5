#include "platform/headless/HeadlessListBox.h"

namespace platform {

void HeadlessListBox::setLines(const std::vector<Bytes>& lines) {
  LineStore store;
  for (const Bytes& line : lines) store.add(line);
  lines_.swap(store);
  selected_ = -1;
}

std::vector<Bytes> HeadlessListBox::lines() const {
  std::vector<Bytes> lines;
  lines.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) lines.emplace_back(lines_[i]);
  return lines;
}

LineBlock HeadlessListBox::linesFrom(int first) const {
  const size_t from = first > 0 ? static_cast<size_t>(first) : 0;
  LineBlock block;
  if (from >= lines_.size()) return block;
  // Room for all of them at once: a page brings thousands.
  size_t bytes = 0;
  for (size_t i = from; i < lines_.size(); ++i) bytes += lines_[i].size();
  block.reserve(lines_.size() - from, bytes);
  for (size_t i = from; i < lines_.size(); ++i) block.add(lines_[i]);
  return block;
}

void HeadlessListBox::select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }

}  // namespace platform
