#pragma once

// lootmine-scan: the scheme without a window, over a base file or one
// address, writing the harvested SQL lines to standard output or a file.
//
// Exit status: 0 when every link was fetched and the lines were written; 3
// when some links were not fetched (the lines are written all the same); 1
// when the base file is missing, unreadable or holds no link, or the lines
// could not be written (they are then saved in the temporary folder); 2 for
// a usage error; 128 + the signal number when a signal stopped the scan (the
// lines harvested until then are written) or ended a wait for the output
// (they are saved aside).

#include <string_view>
#include <vector>

#include "batch/BatchSession.h"

// arguments: what follows the program name. The SQL goes to outFd unless -o
// names a file; messages and progress go to errFd.
int runLootmineScan(const std::vector<std::string_view>& arguments, int outFd, int errFd,
                    const StopRequest& stopRequested);
