#include "platform/headless/LineStore.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Blocks grow from a few lines to this size: a list of a few links stays
// small, and a long list wastes at most the tail of its last block.
constexpr size_t smallestBlock = 256;
constexpr size_t largestBlock = 64 * 1024;

}  // namespace

void LineStore::makeRoom(size_t size) {
  if (size <= room_) return;
  nextBlock_ = std::clamp(2 * nextBlock_, smallestBlock, largestBlock);
  const size_t blockSize = std::max(size, nextBlock_);
  auto block = std::make_unique_for_overwrite<char[]>(blockSize);
  blocks_.push_back(std::move(block));
  free_ = blocks_.back().get();
  room_ = blockSize;
}

void LineStore::addWithRoom(std::string_view line) {
  if (line.empty()) {
    lines_.emplace_back();
    return;
  }
  makeRoom(line.size());
  lines_.emplace_back(free_, line.size());
  std::memcpy(free_, line.data(), line.size());
  free_ += line.size();
  room_ -= line.size();
}

void LineStore::swap(LineStore& other) noexcept {
  blocks_.swap(other.blocks_);
  lines_.swap(other.lines_);
  std::swap(free_, other.free_);
  std::swap(room_, other.room_);
  std::swap(nextBlock_, other.nextBlock_);
}

}  // namespace platform
