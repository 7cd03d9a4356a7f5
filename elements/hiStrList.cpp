#include "elements/hiStrList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "elements/TextLines.h"

namespace {

// Reads to the end of the file, straight into bytes: first the size the file
// had when opened, then whatever it grew by meanwhile.
bool readAll(int fd, std::string& bytes, size_t expected) {
  bytes.resize(expected);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() + (1 << 16));
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return true;
}

// The whole content of a regular file, or nothing. Only regular files count:
// a folder is no file, and a device or a pipe might never end.
std::optional<std::string> readRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  if (!readAll(fd, bytes, static_cast<size_t>(info.st_size))) return std::nullopt;
  return bytes;
}

}  // namespace

const std::vector<std::string>& THIStrList::lines() {
  if (!lines_) lines_ = splitLines(Strings);
  return *lines_;
}

void THIStrList::Load(TData& data, uint16_t) {
  std::string path = readString(data, dataIn.FileName, FileName).str();
  if (path.empty() || path.find('\0') != std::string::npos) return;
  // A file too big for the memory there is cannot be read whole either: the
  // lines stay.
  try {
    std::optional<std::string> content = readRegularFile(path);
    if (content) lines_ = splitLines(*content);
  } catch (const std::bad_alloc&) {
  }
}

void THIStrList::Count(TData& data, uint16_t) { data = dtInteger(static_cast<int32_t>(lines().size())); }

bool THIStrList::lineAt(const TData& position, TData& item) {
  int32_t index = toIndex(position);
  const std::vector<std::string>& all = lines();
  if (index < 0 || static_cast<size_t>(index) >= all.size()) return false;
  item = dtString(all[static_cast<size_t>(index)]);
  return true;
}

void THIStrList::Array(TData& data, uint16_t) {
  if (!array_) {
    array_ = std::make_unique<TArrayAccess>();
    array_->Get = [this](TData& position, TData& item) { return lineAt(position, item); };
    array_->Count = [this] { return static_cast<int32_t>(lines().size()); };
  }
  data = dtArray(array_.get());
}
