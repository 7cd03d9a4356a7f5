#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines of bytes appended into pieces of memory that never move and whose
// bytes never change once a line holds them. So a block passes its lines on
// without copying their bytes: a copy, the lines from a place on, or a block
// joined behind another share the pieces, and only where each line lies is
// copied. A page's thousands of rows go from the list to the output that
// way, where a copy of each would fill fresh pages at every step.
//
// The pieces are kept in the order of the lines: a line lies in the piece of
// the line before it or in a later one.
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
  // A copy shares the pieces, but not the room left in the last one: that
  // stays with the block that made it, the only one to write there.
  LineBlock(const LineBlock& other);
  LineBlock& operator=(const LineBlock& other);
  LineBlock(LineBlock&& other) noexcept;
  LineBlock& operator=(LineBlock&& other) noexcept;
  ~LineBlock() = default;

  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](size_t index) const { return lines_[index]; }
  std::string_view back() const { return lines_.back(); }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }
  // The number of bytes of all the lines together.
  size_t byteCount() const;
  // The lines as strings of their own.
  std::vector<std::string> strings() const;

  // Room for lines more lines, and for bytes more bytes of lines added.
  void reserve(size_t lines, size_t bytes);
  // Strong guarantee: when it throws, the block is as it was. Inline while
  // the line fits where the last one ended, as all but a few of a page's do.
  void add(std::string_view line) {
    if (line.size() > room_ || lines_.size() == lines_.capacity() || line.empty()) return addWithRoom(line);
    lines_.emplace_back(free_, line.size());
    copyIntoRoom(line);
  }
  // Every line of other after the last one, sharing other's bytes. Lines
  // added afterwards go into a new piece, behind other's.
  void append(const LineBlock& other);
  // The lines from index first on, sharing their bytes.
  LineBlock from(size_t first) const;
  // The last line's last byte becomes byte; nothing happens without one. The
  // line is copied first: its old bytes may be another block's too.
  void replaceLastByte(char byte);
  void clear();

  friend bool operator==(const LineBlock& a, const LineBlock& b);

 private:
  struct Piece {
    std::shared_ptr<char[]> bytes;
    size_t size = 0;
  };

  // add, making room for the line and for where it lies first.
  void addWithRoom(std::string_view line);
  // The room for size bytes ahead of free_, ensured before anything changes.
  void makeRoom(size_t size);
  // Copies line to the start of this block's room, which must hold it.
  void copyIntoRoom(std::string_view line) {
    std::memcpy(free_, line.data(), line.size());
    free_ += line.size();
    room_ -= line.size();
  }
  // Keeps the pieces from pieces[first] on, each once.
  void share(const std::vector<Piece>& pieces, size_t first);
  // The index of the piece that holds the bytes at bytes.
  size_t pieceHolding(const char* bytes) const;
  void dropRoom();
  void swap(LineBlock& other) noexcept;

  std::vector<std::string_view> lines_;  // each in one of pieces_
  std::vector<Piece> pieces_;
  char* free_ = nullptr;  // the first unused byte of the last piece, when that is this block's room
  size_t room_ = 0;       // unused bytes there
  size_t nextPiece_ = 0;
};

}  // namespace platform
