// lootmine-scan: harvests NPC drop lists into SQL without a window.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "batch/BatchScan.h"
#include "batch/BatchSignals.h"

namespace {

// A large page's body takes a megabyte or more, and a scan fetches page after
// page. Kept in the heap, the memory of one page serves the next instead of
// going back to the system and being faulted in again, page by page.
void keepFreedMemoryForTheNextPage() {
  constexpr int largestMmapThreshold = 32 << 20;  // the most glibc accepts
  // Refused, the allocator keeps its defaults: slower, no less correct.
  (void)mallopt(M_MMAP_THRESHOLD, largestMmapThreshold);
  (void)mallopt(M_TRIM_THRESHOLD, 2 * largestMmapThreshold);
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedMemoryForTheNextPage();
  if (!installStopSignals()) {
    std::perror("lootmine-scan: signals");
    return 1;
  }
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return runLootmineScan(arguments, STDOUT_FILENO, STDERR_FILENO, stopSignal);
}
