#include "platform/LineBlock.h"

#include <algorithm>
#include <utility>

#include "platform/PresentMemory.h"

namespace platform {

namespace {

// Pieces grow from a few lines to this size: a list of a few links stays
// small, and a long list wastes at most the tail of its last piece.
constexpr size_t smallestPiece = 256;
constexpr size_t largestPiece = 64 * 1024;
// From this size on a piece is made present at once: a page's rows fill
// such pieces one after another, a line at a time.
constexpr size_t presentPiece = 16 * 1024;

}  // namespace

LineBlock::LineBlock(const std::vector<std::string>& lines) {
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  reserve(lines.size(), bytes);
  for (const std::string& line : lines) add(line);
}

LineBlock::LineBlock(const LineBlock& other)
    : lines_(other.lines_), pieces_(other.pieces_), nextPiece_(other.nextPiece_) {}

LineBlock& LineBlock::operator=(const LineBlock& other) {
  if (this != &other) *this = LineBlock(other);
  return *this;
}

LineBlock::LineBlock(LineBlock&& other) noexcept { swap(other); }

LineBlock& LineBlock::operator=(LineBlock&& other) noexcept {
  LineBlock taken(std::move(other));
  swap(taken);
  return *this;
}

void LineBlock::swap(LineBlock& other) noexcept {
  lines_.swap(other.lines_);
  pieces_.swap(other.pieces_);
  std::swap(free_, other.free_);
  std::swap(room_, other.room_);
  std::swap(nextPiece_, other.nextPiece_);
}

void LineBlock::reserve(size_t lines, size_t bytes) {
  lines_.reserve(lines_.size() + lines);
  makeRoom(bytes);
}

void LineBlock::makeRoom(size_t size) {
  if (size <= room_) return;
  nextPiece_ = std::clamp(2 * nextPiece_, smallestPiece, largestPiece);
  const size_t pieceSize = std::max(size, nextPiece_);
  pieces_.push_back({std::make_shared_for_overwrite<char[]>(pieceSize), pieceSize});
  free_ = pieces_.back().bytes.get();
  room_ = pieceSize;
  if (pieceSize >= presentPiece) makePresent(free_, pieceSize);
}

void LineBlock::addWithRoom(std::string_view line) {
  // Room for where the line lies first: bytes that no line holds are lost.
  if (lines_.size() == lines_.capacity()) lines_.reserve(2 * lines_.size() + 1);
  if (line.empty()) {
    lines_.emplace_back();
    return;
  }
  makeRoom(line.size());
  lines_.emplace_back(free_, line.size());
  copyIntoRoom(line);
}

void LineBlock::dropRoom() {
  free_ = nullptr;
  room_ = 0;
}

void LineBlock::share(const std::vector<Piece>& pieces, size_t first) {
  for (size_t i = first; i < pieces.size(); ++i)
    if (pieces_.empty() || pieces_.back().bytes != pieces[i].bytes) pieces_.push_back(pieces[i]);
}

void LineBlock::append(const LineBlock& other) {
  if (other.empty()) return;
  lines_.reserve(size() + other.size());
  pieces_.reserve(pieces_.size() + other.pieces_.size());
  lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
  share(other.pieces_, 0);
  dropRoom();
}

size_t LineBlock::byteCount() const {
  size_t bytes = 0;
  for (std::string_view line : lines_) bytes += line.size();
  return bytes;
}

std::vector<std::string> LineBlock::strings() const {
  std::vector<std::string> copies;
  copies.reserve(size());
  for (std::string_view line : lines_) copies.emplace_back(line);
  return copies;
}

size_t LineBlock::pieceHolding(const char* bytes) const {
  // The first piece that holds them: a block joined twice behind another
  // has its pieces there twice, and a line after the first of them may lie
  // in any piece that follows.
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const char* begin = pieces_[i].bytes.get();
    if (std::less_equal<const char*>()(begin, bytes) && std::less<const char*>()(bytes, begin + pieces_[i].size))
      return i;
  }
  return 0;
}

LineBlock LineBlock::from(size_t first) const {
  LineBlock block;
  if (first >= size()) return block;
  block.lines_.assign(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end());
  auto held =
      std::find_if(block.lines_.begin(), block.lines_.end(), [](std::string_view line) { return !line.empty(); });
  if (held != block.lines_.end()) block.share(pieces_, pieceHolding(held->data()));
  return block;
}

void LineBlock::replaceLastByte(char byte) {
  if (empty() || back().empty()) return;
  const std::string_view last = back();
  makeRoom(last.size());
  char* copy = free_;
  copyIntoRoom(last);
  copy[last.size() - 1] = byte;
  lines_.back() = std::string_view(copy, last.size());
}

void LineBlock::clear() {
  lines_.clear();
  pieces_.clear();
  dropRoom();
  nextPiece_ = 0;
}

bool operator==(const LineBlock& a, const LineBlock& b) {
  return a.size() == b.size() && std::equal(a.lines_.begin(), a.lines_.end(), b.lines_.begin());
}

}  // namespace platform
