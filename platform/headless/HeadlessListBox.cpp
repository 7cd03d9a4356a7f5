/*
 * Replaces the lines or moves the selection, with -1 standing for no line selected.
 */
#include "platform/headless/HeadlessListBox.h"

namespace platform {

void HeadlessListBox::setLines(const std::vector<Bytes>& lines) {
  lines_ = LineBlock(lines);
  selected_ = -1;
}

void HeadlessListBox::select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }

}  // namespace platform
