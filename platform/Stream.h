#pragma once

// Memory and file streams of the platform library.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

class TStream {
 public:
  virtual ~TStream() = default;
  // Writes count bytes at the current position; answers how many were written.
  virtual size_t write(const void* bytes, size_t count) = 0;
  // Reads up to count bytes from the current position.
  virtual size_t read(void* bytes, size_t count) = 0;
  virtual int64_t size() const = 0;
  virtual int64_t position() const = 0;
  virtual void seek(int64_t position) = 0;
  // The whole contents as one buffer that others may go on holding, for a
  // stream that can give them so (null otherwise): a reader then needs no
  // copy. The stream never changes a buffer it has handed out; a later write
  // goes to a copy.
  virtual std::shared_ptr<std::string> sharedBytes() { return nullptr; }
};

// Empty at position 0 (or holding bytes), growing with every write.
class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

  size_t write(const void* bytes, size_t count) override;
  size_t read(void* bytes, size_t count) override;
  int64_t size() const override { return static_cast<int64_t>(bytes_->size()); }
  int64_t position() const override { return static_cast<int64_t>(position_); }
  void seek(int64_t position) override;
  std::shared_ptr<std::string> sharedBytes() override { return bytes_; }
  const std::string& bytes() const { return *bytes_; }

 private:
  std::shared_ptr<std::string> bytes_ = std::make_shared<std::string>();
  size_t position_ = 0;
};

// Opens the named file for writing, creating it if missing, at position 0.
// Every write puts the bytes at the current position and cuts the file off
// right after them, so the last write leaves exactly the bytes written.
// A file that cannot be opened makes every operation do nothing.
class TWriteFileStream final : public TStream {
 public:
  explicit TWriteFileStream(const std::string& path);
  ~TWriteFileStream() override;
  TWriteFileStream(const TWriteFileStream&) = delete;
  TWriteFileStream& operator=(const TWriteFileStream&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  size_t write(const void* bytes, size_t count) override;
  size_t read(void* bytes, size_t count) override;
  int64_t size() const override;
  int64_t position() const override { return position_; }
  void seek(int64_t position) override;

 private:
  int fd_ = -1;
  int64_t position_ = 0;
};

}  // namespace platform
