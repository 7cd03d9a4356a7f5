#include "batch/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

const std::string_view batchUsage =
    "usage: lootmine-scan [--site-host HOST[:PORT]] [--interval MS] [--default-chance TEXT]\n"
    "                     [-o FILE] [-q] BASEFILE\n"
    "       lootmine-scan [the same options] --url ADDRESS\n"
    "       lootmine-scan --help | --version\n"
    "Scans the NPC pages linked from BASEFILE (one \"/\" and NPC id a line), or the\n"
    "one page at ADDRESS, and writes the SQL drop list to FILE or standard output.\n"
    "  --site-host HOST[:PORT]  the game database site (default: the one built in)\n"
    "  --interval MS            milliseconds between two pages (default 6000)\n"
    "  --default-chance TEXT    the chance of a row the page gives none (default 0.001)\n"
    "  -o FILE                  write the SQL to FILE, whole or not at all\n"
    "  -q                       no progress and no summary on standard error\n";

namespace {

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool fitsIn(std::string_view digits, uint32_t max) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value <= max;
}

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

}  // namespace

// Anything but a host and a port (a slash, an "@", blanks) would change what
// the page addresses mean.
bool isSiteHost(std::string_view text) {
  size_t colon = text.find(':');
  std::string_view host = text.substr(0, colon);
  if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter)) return false;
  if (colon == std::string_view::npos) return true;
  std::string_view port = text.substr(colon + 1);
  return isDigits(port) && fitsIn(port, 65535) && port.find_first_not_of('0') != std::string_view::npos;
}

namespace {

struct OptionRule {
  std::string_view name;
  bool takesValue;
};

constexpr OptionRule optionRules[] = {
    {"--site-host", true}, {"--interval", true}, {"--default-chance", true}, {"-o", true},  {"--url", true},
    {"-q", false},         {"--quiet", false},   {"--help", false},          {"-h", false}, {"--version", false}};

const OptionRule* findOption(std::string_view name) {
  for (const OptionRule& rule : optionRules)
    if (rule.name == name) return &rule;
  return nullptr;
}

// Stores one option; answers the usage error, or the empty text.
std::string applyOption(std::string_view name, std::string_view value, BatchArguments& parsed) {
  BatchOptions& options = parsed.options;
  if (name == "--help" || name == "-h") parsed.command = BatchCommand::Help;
  if (name == "--version" && parsed.command != BatchCommand::Help) parsed.command = BatchCommand::Version;
  if (name == "-q" || name == "--quiet") options.quiet = true;
  if (name == "--site-host") {
    if (!isSiteHost(value)) return "--site-host wants HOST or HOST:PORT, not \"" + std::string(value) + "\"";
    options.siteHost = std::string(value);
  }
  if (name == "--interval") {
    if (!isDigits(value) || !fitsIn(value, std::numeric_limits<int32_t>::max()))
      return "--interval wants milliseconds from 0 to 2147483647, not \"" + std::string(value) + "\"";
    options.interval = std::string(value);
  }
  if (name == "--default-chance") options.defaultChance = std::string(value);
  if (name == "-o") {
    if (value.empty()) return "-o wants a file name";
    options.outputPath = std::string(value);
  }
  if (name == "--url") {
    if (value.empty()) return "--url wants an address";
    options.url = std::string(value);
  }
  return {};
}

std::string checkTarget(const BatchOptions& options, const std::vector<std::string_view>& operands) {
  if (operands.size() > 1) return "only one BASEFILE, please";
  if (options.url && !operands.empty()) return "give either BASEFILE or --url, not both";
  if (!options.url && operands.empty()) return "no BASEFILE given";
  if (!operands.empty() && operands.front().empty()) return "BASEFILE is empty";
  return {};
}

}  // namespace

BatchArguments parseBatchArguments(const std::vector<std::string_view>& arguments) {
  BatchArguments parsed;
  parsed.command = BatchCommand::Scan;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    std::string_view name = argument.substr(0, equals);
    const OptionRule* rule = findOption(name);
    std::string error;
    if (!rule) {
      error = "unknown option " + std::string(name);
    } else if (!rule->takesValue && equals != std::string_view::npos) {
      error = std::string(name) + " takes no value";
    } else if (rule->takesValue && equals == std::string_view::npos && i + 1 >= arguments.size()) {
      error = std::string(name) + " wants a value";
    } else {
      std::string_view value = !rule->takesValue                  ? std::string_view()
                               : equals != std::string_view::npos ? argument.substr(equals + 1)
                                                                  : arguments[++i];
      error = applyOption(name, value, parsed);
    }
    if (!error.empty()) return {BatchCommand::UsageError, parsed.options, error};
    if (parsed.command == BatchCommand::Help) return parsed;  // what follows --help does not matter
  }
  if (parsed.command != BatchCommand::Scan) return parsed;
  parsed.error = checkTarget(parsed.options, operands);
  if (!parsed.error.empty()) parsed.command = BatchCommand::UsageError;
  if (!operands.empty()) parsed.options.baseFile = std::string(operands.front());
  return parsed;
}
