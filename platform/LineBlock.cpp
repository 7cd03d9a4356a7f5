#include "platform/LineBlock.h"

namespace platform {

LineBlock::LineBlock(const std::vector<std::string>& lines) {
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  reserve(lines.size(), bytes);
  for (const std::string& line : lines) add(line);
}

void LineBlock::reserve(size_t lines, size_t bytes) {
  ends_.reserve(lines);
  bytes_.reserve(bytes);
}

void LineBlock::add(std::string_view line) {
  // Room for the end first: bytes without an end would join the next line.
  if (ends_.size() == ends_.capacity()) ends_.reserve(2 * ends_.size() + 1);
  bytes_.append(line);
  ends_.push_back(bytes_.size());
}

void LineBlock::append(const LineBlock& other) {
  const size_t offset = bytes_.size();
  reserve(size() + other.size(), offset + other.byteCount());
  bytes_.append(other.bytes_);
  for (size_t end : other.ends_) ends_.push_back(offset + end);
}

void LineBlock::replaceLastByte(char byte) {
  if (!empty() && !back().empty()) bytes_[ends_.back() - 1] = byte;
}

void LineBlock::clear() {
  bytes_.clear();
  ends_.clear();
}

}  // namespace platform
