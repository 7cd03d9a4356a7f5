#pragma once

// The memory stream a download writes its body into. It behaves as the
// platform's memory stream does (empty at position 0, growing with every
// write, a write past the end filling the gap with zero bytes), but keeps the
// bytes in blocks of a fixed size: growing never moves what was written. A
// page read a kilobyte at a time would otherwise be copied into a buffer
// twice as large each time it fills, the reads waiting on each copy. Asked
// for its bytes in one piece, it joins its blocks once and is a plain memory
// stream from then on. The blocks are pages mapped for the stream alone, so
// each goes back to the system as soon as it is joined: the page is not held
// twice while it is joined.
//
// A write for which no memory is left writes nothing, and the stream tells
// from then on that it lost bytes: what it holds is no longer what was
// written to it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Stream.h"

class TBlockMemoryStream final : public platform::TStream {
 public:
  static constexpr size_t blockSize = size_t{1024} * 1024;  // only what is written takes memory

  size_t write(const void* bytes, size_t count) override;
  size_t read(void* bytes, size_t count) override;
  int64_t size() const override;
  int64_t position() const override;
  void seek(int64_t position) override;
  std::shared_ptr<std::string> sharedBytes() override;
  // The size the sender announced, before the first write: the bytes are
  // then kept in one piece of that size from the start and are lent without
  // being joined. A size no memory can hold leaves the stream in blocks.
  void expect(size_t total);
  // Whether a write was refused for want of memory.
  bool lostBytes() const { return lost_; }

 private:
  // Makes room for size bytes, the new ones zero; false when memory ran out.
  bool growTo(size_t size);
  size_t writeJoined(const void* bytes, size_t count);

  struct Unmap {
    void operator()(char* block) const;
  };
  using Block = std::unique_ptr<char[], Unmap>;

  bool lost_ = false;
  std::vector<Block> blocks_;
  size_t size_ = 0;
  size_t position_ = 0;
  // The bytes in one piece: once lent, or from the start when announced.
  std::optional<platform::TMemoryStream> joined_;
};
