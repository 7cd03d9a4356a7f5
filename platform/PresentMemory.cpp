/*
 * Prefaults the whole pages of a buffer for writing, through one Linux madvise call.
 */
#include "platform/PresentMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void makePresent(char* bytes, size_t count) {
  const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Start rounds up, end down: with 4096-byte pages, 10000 bytes at 5000 give 8192 to 12288.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(bytes) + pageSize - 1) & ~(pageSize - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes) + count) & ~(pageSize - 1);
  // Without a whole page inside, end can lie below begin and the unsigned length would wrap.
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace platform
