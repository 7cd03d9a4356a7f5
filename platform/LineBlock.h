#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines of bytes kept end to end in one piece of memory, each known by where
// it ends: a page's thousands of rows travel from the list to the output in
// one allocation, where a string for each would cost one each (and the fresh
// pages they fill).
class LineBlock {
 public:
  class Iterator {
   public:
    Iterator(const LineBlock& block, size_t index) : block_(&block), index_(index) {}
    std::string_view operator*() const { return (*block_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const LineBlock* block_;
    size_t index_;
  };

  LineBlock() = default;
  LineBlock(const std::vector<std::string>& lines);  // NOLINT: a list of lines is a block of them

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t index) const {
    const size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }
  // The number of bytes of all the lines together.
  size_t byteCount() const { return bytes_.size(); }

  void reserve(size_t lines, size_t bytes);
  void add(std::string_view line);
  // Every line of other after the last one.
  void append(const LineBlock& other);
  // The last line's last byte becomes byte; nothing happens without one.
  void replaceLastByte(char byte);
  void clear();

  friend bool operator==(const LineBlock& a, const LineBlock& b) { return a.ends_ == b.ends_ && a.bytes_ == b.bytes_; }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;  // where each line ends in bytes_
};

}  // namespace platform
