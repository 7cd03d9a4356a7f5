#pragma once

// The command line of lootmine-scan, as getopt_long reads it:
//   lootmine-scan [OPTION]... BASEFILE
//   lootmine-scan [OPTION]... --url ADDRESS

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class BatchFormat {
  Sql,   // the list's lines with the statement completed: the last "," becomes ";"
  List,  // the list's lines as they are
};

struct BatchOptions {
  std::optional<std::string> siteHost;
  std::optional<std::string> interval;  // decimal milliseconds, as typed into the interval field
  std::optional<std::string> defaultChance;
  std::optional<std::string> outputPath;  // none (or "-"): standard output
  BatchFormat format = BatchFormat::Sql;
  int retries = 2;                         // further tries of a link that failed for a cause that may pass
  std::optional<std::string> database;     // the SQLite store of the harvest
  bool resume = false;                     // with database: the lines already fetched are not fetched again
  std::optional<std::string> failedPath;   // the failed links as a base file
  std::optional<std::string> summaryPath;  // the summary as JSON
  bool quiet = false;
  std::optional<std::string> baseFile;  // exactly one of baseFile and url
  std::optional<std::string> url;
};

enum class BatchCommand { Scan, Help, Version, UsageError };

struct BatchArguments {
  BatchCommand command = BatchCommand::UsageError;
  BatchOptions options;
  std::string error;  // for a usage error: what is wrong
};

// Whether text names a site as --site-host takes it: a host name or IPv4
// address with an optional port from 1 to 65535.
bool isSiteHost(std::string_view text);

// The usage text, ending with a line break.
extern const std::string_view batchUsage;
// The line told after a usage error.
extern const std::string_view batchUsageHint;

// Reads the arguments that follow the program name. Options take their value
// as the next argument, after "=" (--interval=100) or, for a short option,
// joined to it (-oFILE); a long option may be shortened to any unique
// beginning; "--" ends the options. Given twice, an option's last value
// counts.
BatchArguments parseBatchArguments(const std::vector<std::string_view>& arguments);
