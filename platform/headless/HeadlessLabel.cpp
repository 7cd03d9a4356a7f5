/*
 * Sizes a label from its text by plain arithmetic, without measuring a real font.
 */
#include "platform/headless/HeadlessLabel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform {

namespace {
constexpr int64_t defaultCharacterHeight = 11;
// Kept one below the largest int so that the extra pixel still fits.
int clampedPixels(int64_t pixels) { return static_cast<int>(std::min<int64_t>(pixels, INT_MAX - 1)); }
}  // namespace

Rect HeadlessLabel::textExtent(const Bytes& text, const Font& font) {
  // Worked in 64 bits and clamped at the end. Height -11 with 3 bytes gives 6 pixels a byte, so 18
  // wide, and 11 + 2 = 13 high; setText then stores 19 by 14.
  int64_t height = font.height;
  int64_t characterHeight = height == 0 ? defaultCharacterHeight : (height < 0 ? -height : height);
  int64_t byteWidth = (characterHeight + 1) / 2;
  Rect extent;
  extent.width = clampedPixels(static_cast<int64_t>(text.size()) * byteWidth);
  extent.height = clampedPixels(characterHeight + characterHeight / 4);
  return extent;
}

void HeadlessLabel::setText(const Bytes& text) {
  text_ = text;
  Rect extent = textExtent(text_, font_);
  geometry_.width = extent.width + 1;
  geometry_.height = extent.height + 1;
}

}  // namespace platform
