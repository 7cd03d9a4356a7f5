#include "download/BlockMemoryStream.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/PresentMemory.h"

namespace {

// Calls piece(block, offset in it, length, bytes done before) for each block
// that the bytes [from, from + count) of the stream lie in, in order.
template <class Piece>
void forEachPiece(size_t from, size_t count, Piece piece) {
  for (size_t done = 0; done < count;) {
    size_t at = from + done;
    size_t inBlock = at % TBlockMemoryStream::blockSize;
    size_t length = std::min(count - done, TBlockMemoryStream::blockSize - inBlock);
    piece(at / TBlockMemoryStream::blockSize, inBlock, length, done);
    done += length;
  }
}

}  // namespace

size_t TBlockMemoryStream::write(const void* bytes, size_t count) {
  if (joined_) return writeJoined(bytes, count);
  if (count == 0) return 0;
  if (position_ > std::numeric_limits<size_t>::max() - count) return 0;
  if (position_ + count > size_ && !growTo(position_ + count)) {
    lost_ = true;
    return 0;
  }
  const char* from = static_cast<const char*>(bytes);
  forEachPiece(position_, count, [&](size_t block, size_t offset, size_t length, size_t done) {
    std::memcpy(blocks_[block].get() + offset, from + done, length);
  });
  position_ += count;
  return count;
}

size_t TBlockMemoryStream::read(void* bytes, size_t count) {
  if (joined_) return joined_->read(bytes, count);
  size_t available = position_ < size_ ? size_ - position_ : 0;
  size_t n = std::min(count, available);
  char* to = static_cast<char*>(bytes);
  forEachPiece(position_, n, [&](size_t block, size_t offset, size_t length, size_t done) {
    std::memcpy(to + done, blocks_[block].get() + offset, length);
  });
  position_ += n;
  return n;
}

int64_t TBlockMemoryStream::size() const { return joined_ ? joined_->size() : static_cast<int64_t>(size_); }

int64_t TBlockMemoryStream::position() const { return joined_ ? joined_->position() : static_cast<int64_t>(position_); }

void TBlockMemoryStream::seek(int64_t position) {
  if (joined_) return joined_->seek(position);
  position_ = position < 0 ? 0 : static_cast<size_t>(position);
}

std::shared_ptr<std::string> TBlockMemoryStream::sharedBytes() {
  if (joined_) return joined_->sharedBytes();
  // Joined a block at a time, each let go once copied: the bytes are held
  // twice over for no more than a block.
  std::shared_ptr<std::string> whole;
  try {
    whole = std::make_shared<std::string>();
    whole->reserve(size_);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (size_t block = 0; block < blocks_.size(); ++block) {
    whole->append(blocks_[block].get(), std::min(blockSize, size_ - block * blockSize));
    blocks_[block].reset();
  }
  blocks_.clear();
  joined_.emplace(whole);
  joined_->seek(static_cast<int64_t>(position_));
  return whole;
}

void TBlockMemoryStream::expect(size_t total) {
  if (joined_ || size_ > 0) return;
  try {
    auto whole = std::make_shared<std::string>();
    whole->reserve(total);
    platform::makePresent(whole->data(), total);
    joined_.emplace(std::move(whole));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

size_t TBlockMemoryStream::writeJoined(const void* bytes, size_t count) {
  try {
    return joined_->write(bytes, count);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  lost_ = true;
  return 0;
}

void TBlockMemoryStream::Unmap::operator()(char* block) const { ::munmap(block, blockSize); }

bool TBlockMemoryStream::growTo(size_t size) {
  const size_t blocksNeeded = size / blockSize + (size % blockSize != 0);
  try {
    // A jump of many blocks (a write far past the end) that no memory could
    // hold fails here at once, not after taking what there is block by block.
    if (blocksNeeded > blocks_.size() + 1) blocks_.reserve(blocksNeeded);
    while (blocks_.size() < blocksNeeded) {
      void* block = ::mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (block == MAP_FAILED) return false;
      Block owned(static_cast<char*>(block));  // unmapped again should the list not grow
      blocks_.push_back(std::move(owned));
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  // A write that starts past the end leaves zero bytes in the gap.
  if (position_ > size_) {
    forEachPiece(size_, position_ - size_, [&](size_t block, size_t offset, size_t length, size_t) {
      std::memset(blocks_[block].get() + offset, 0, length);
    });
  }
  size_ = size;
  return true;
}
