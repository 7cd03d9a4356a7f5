#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// Lines of bytes, appended one after another into blocks that never move: a
// line costs one copy of its bytes and no allocation of its own, where a
// string per line would cost one each (a page brings thousands of lines).
class LineStore {
 public:
  LineStore() = default;
  // The lines view into the blocks: a store is swapped whole, never copied.
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;
  void swap(LineStore& other) noexcept;

  // Strong guarantee: when it throws, the store is as it was.
  void add(std::string_view line);

  size_t size() const { return lines_.size(); }
  std::string_view operator[](size_t index) const { return lines_[index]; }

 private:
  // The room for bytes ahead of free_, ensured before anything changes.
  void makeRoom(size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::string_view> lines_;  // each views a block
  char* free_ = nullptr;                 // the first unused byte of the last block
  size_t room_ = 0;                      // unused bytes there
  size_t nextBlock_ = 0;
};

}  // namespace platform
