#include "platform/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

size_t TMemoryStream::write(const void* bytes, size_t count) {
  if (count == 0) return 0;
  // Bytes handed out stay as they were.
  if (bytes_.use_count() > 1) bytes_ = std::make_shared<std::string>(*bytes_);
  if (position_ == bytes_->size()) {
    bytes_->append(static_cast<const char*>(bytes), count);  // a download's every write
  } else {
    if (position_ + count > bytes_->size()) bytes_->resize(position_ + count);
    std::memcpy(bytes_->data() + position_, bytes, count);
  }
  position_ += count;
  return count;
}

size_t TMemoryStream::read(void* bytes, size_t count) {
  size_t available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
  size_t n = std::min(count, available);
  if (n > 0) std::memcpy(bytes, bytes_->data() + position_, n);
  position_ += n;
  return n;
}

void TMemoryStream::seek(int64_t position) { position_ = position < 0 ? 0 : static_cast<size_t>(position); }

TWriteFileStream::TWriteFileStream(const std::string& path) {
  // Non-blocking open, so that a named pipe without a reader fails at once
  // instead of holding the caller; only regular files are written.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
}

TWriteFileStream::~TWriteFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TWriteFileStream::write(const void* bytes, size_t count) {
  if (fd_ < 0) return 0;
  size_t written = 0;
  const char* p = static_cast<const char*>(bytes);
  while (written < count) {
    ssize_t n = ::pwrite(fd_, p + written, count - written, position_ + static_cast<int64_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  position_ += static_cast<int64_t>(written);
  // Cut the file off after the bytes just written, so that an older, longer
  // content never survives past the new end. A failed cut is reported as a
  // short write: nothing past the bytes written can be vouched for.
  if (::ftruncate(fd_, position_) != 0) return 0;
  return written;
}

size_t TWriteFileStream::read(void*, size_t) { return 0; }

int64_t TWriteFileStream::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void TWriteFileStream::seek(int64_t position) { position_ = position < 0 ? 0 : position; }

}  // namespace platform
