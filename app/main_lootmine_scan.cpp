// lootmine-scan: harvests NPC drop lists into SQL without a window.

#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/BatchScan.h"
#include "app/BatchSignals.h"

int main(int argc, char** argv) {
  if (!installStopSignals()) {
    std::perror("lootmine-scan: signals");
    return 1;
  }
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return runLootmineScan(arguments, STDOUT_FILENO, STDERR_FILENO, stopSignal);
}
