// lootmine-scan: harvests NPC drop lists into SQL without a window.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "batch/BatchScan.h"
#include "batch/BatchSignals.h"
#include "platform/SanitizerBuild.h"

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

// Ends the process once the scan is over: its outputs are closed and all it
// made is gone by then. What exit() would still run are the libraries' exit
// handlers (OpenSSL's above all), which give back memory the system takes
// back anyway and cost a large page's scan about a third of a millisecond.
// The sanitizer builds end the usual way: their leak check, and the exit
// status they give for what they found, come at exit.
[[noreturn]] void endProcess(int status) {
#if defined(LOOTMINE_ADDRESS_SANITIZER) || defined(LOOTMINE_THREAD_SANITIZER)
  std::exit(status);
#else
  std::fflush(nullptr);
  ::_exit(status);
#endif
}

}  // namespace

// GnuTLS comes into this process only behind libcurl's LDAP and RTMP support,
// whose libraries call gnutls_global_init() themselves before they use it.
// The initialisation GnuTLS makes of itself when it is loaded, a third of a
// millisecond or more of every run, is skipped through this hook, which it
// looks up in the program as it loads; the link exports it for that.
extern "C" int _gnutls_global_init_skip() { return 1; }

int main(int argc, char** argv) {
  keepFreedMemoryForTheNextPage();
  if (!installStopSignals()) {
    std::perror("lootmine-scan: signals");
    return 1;
  }
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  endProcess(runLootmineScan(arguments, STDOUT_FILENO, STDERR_FILENO, stopSignal));
}
