#pragma once

// What lootmine-scan tells of a scan once it is over.

#include <string>
#include <vector>

#include "batch/BatchHarvest.h"
#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"

// The lines of the output, each to be ended by "\n": the list's header and
// rows; in the SQL format the statement is completed (the last row's ","
// becomes ";") and without a row there is no statement at all.
platform::LineBlock outputLines(const std::string& header, const platform::LineBlock& rows, BatchFormat format);

// The counts for the summary's first line.
BatchTally summaryTally(const HarvestCounts& counts);

// The summary's lines after the counts: the rows left out, then every failed
// link with its line number (from 1), its NPC id and its cause.
std::vector<std::string> summaryDetails(const BatchHarvest& harvest, const HarvestCounts& counts);

// The failed links as a base file to run again: each line as the base held
// it, ended by CR LF (the "\n" of each output line follows a "\r").
std::vector<std::string> failedBaseLines(const BatchHarvest& harvest, const HarvestCounts& counts);

// The summary as one JSON object (UTF-8, texts turned from Windows-1251):
// the counts, whether a signal stopped the scan, and every failed link with
// its line, link, NPC id, outcome, status and cause.
std::string summaryJson(const BatchHarvest& harvest, const HarvestCounts& counts, bool interrupted);
