#pragma once

// Where the harvest goes when it cannot be written where it was asked to:
// a new file in the temporary folder, so that the rows of a long scan are
// not lost to a full disk or a closed output.

#include <string>

#include "platform/LineBlock.h"

// Writes the lines into a new file "lootmine-scan-XXXXXX.sql" (mode 0600) in
// $TMPDIR, or /tmp when it is not set. Answers the file's path in savedPath
// and the empty text, or the error.
std::string saveInTemporaryFolder(const platform::LineBlock& lines, std::string& savedPath);
