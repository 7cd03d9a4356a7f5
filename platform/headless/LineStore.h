#pragma once

#include <cstddef>
#include <cstring>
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

  // Strong guarantee: when it throws, the store is as it was. Inline while
  // the line fits where the last one ended, as all but a few of a page's do.
  void add(std::string_view line) {
    if (line.size() > room_ || lines_.size() == lines_.capacity() || line.empty()) return addWithRoom(line);
    lines_.emplace_back(free_, line.size());
    std::memcpy(free_, line.data(), line.size());
    free_ += line.size();
    room_ -= line.size();
  }

  size_t size() const { return lines_.size(); }
  std::string_view operator[](size_t index) const { return lines_[index]; }

 private:
  // add, making room for the line and for its view first.
  void addWithRoom(std::string_view line);
  // The room for bytes ahead of free_, ensured before anything changes.
  void makeRoom(size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::string_view> lines_;  // each views a block
  char* free_ = nullptr;                 // the first unused byte of the last block
  size_t room_ = 0;                      // unused bytes there
  size_t nextBlock_ = 0;
};

}  // namespace platform
