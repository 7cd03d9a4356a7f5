#pragma once

// The command line of lootmine-scan:
//   lootmine-scan [--site-host HOST[:PORT]] [--interval MS] [--default-chance TEXT] [-o FILE] [-q] BASEFILE
//   lootmine-scan [the same options] --url ADDRESS

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BatchOptions {
  std::optional<std::string> siteHost;
  std::optional<std::string> interval;  // decimal milliseconds, as typed into the interval field
  std::optional<std::string> defaultChance;
  std::optional<std::string> outputPath;  // none: standard output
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

// Reads the arguments that follow the program name. Options take their value
// as the next argument or after "=" (--interval=100); "--" ends the options.
// Given twice, an option's last value counts.
BatchArguments parseBatchArguments(const std::vector<std::string_view>& arguments);
