/*
 * Turns the argument list into a BatchArguments: a command, the options and, for a usage error,
 * its text. parseBatchArguments runs getopt_long over a copy of the arguments and hands what it
 * finds to applyOption, which checks and stores a value, or to optionError, which words the
 * complaint. The first error ends the reading. Rules that concern several options at once wait for
 * checkTarget, after the loop, because options may come in any order. getopt_long keeps its state
 * in globals, so two calls must not overlap.
 */
#include "batch/BatchOptions.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

// The figures here are plain text: the 2 told for --retries has to be kept in step with
// BatchOptions::retries, and the option names with longOptions.
const std::string_view batchUsage =
    "usage: lootmine-scan [OPTION]... BASEFILE\n"
    "       lootmine-scan [OPTION]... --url ADDRESS\n"
    "       lootmine-scan --help | --version\n"
    "Scans the NPC pages linked from BASEFILE (one \"/\" and NPC id a line; \"-\" for\n"
    "standard input), or the one page at ADDRESS, and writes the SQL drop list to\n"
    "FILE or standard output.\n"
    "  --site-host HOST[:PORT]  the game database site (default: the one built in,\n"
    "                           or with --url the site the address names)\n"
    "  --interval MS            milliseconds between two pages (default 6000)\n"
    "  --default-chance TEXT    the chance of a row the page gives none (default 0.001)\n"
    "  -o, --output FILE        write the SQL to FILE (\"-\": standard output), whole\n"
    "                           or not at all\n"
    "  --format sql|list        sql (the default): one statement that loads as it is;\n"
    "                           list: the lines as the window shows them\n"
    "  --url ADDRESS            only the page at ADDRESS\n"
    "  --retries N              tries of a link that failed for a cause that may pass\n"
    "                           (cannot connect, timed out, reset, bad answer, 5xx,\n"
    "                           429), after the rest, heeding Retry-After (default 2)\n"
    "  --db FILE                keep the harvest in the SQLite database FILE, each\n"
    "                           page as it ends; the output then comes from it\n"
    "  --resume                 with --db: fetch only the lines not fetched yet\n"
    "  --failed FILE            write the links not fetched as a base file to run again\n"
    "  --summary FILE           write the summary as JSON\n"
    "  -q, --quiet              no progress and no summary on standard error\n"
    "  -h, --help               this text\n"
    "  -V, --version            the version\n"
    "Exit status: 0 every link fetched, 3 some links failed, 1 the base, the output\n"
    "or the database cannot be used, 2 a usage error, 128+N stopped by signal N.\n";

const std::string_view batchUsageHint = "usage: lootmine-scan [OPTION]... BASEFILE | --url ADDRESS; try --help\n";

namespace {

// Signs, blanks and the empty text fail, so "-5" and "+5" are refused before a number is made of
// them.
bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value is read into 64 bits and then compared, so 4294967297 is seen as too large instead of
// wrapping to 1. A number too long even for 64 bits makes from_chars report an error, which also
// answers false. Leading zeros are accepted.
bool fitsIn(std::string_view digits, uint32_t max) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value <= max;
}

bool isHostCharacter(char c) {
  // Plain ASCII ranges, so the locale has no say in what counts as a letter.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

}  // namespace

// Anything but a host and a port (a slash, an "@", blanks) would change what
// the page addresses mean.
bool isSiteHost(std::string_view text) {
  // The split is at the first colon, so a further colon lands in the port and fails the digit
  // test: "host:80:1" is refused, and so is an IPv6 address.
  size_t colon = text.find(':');
  std::string_view host = text.substr(0, colon);
  if (host.empty() || !std::all_of(host.begin(), host.end(), isHostCharacter)) return false;
  if (colon == std::string_view::npos) return true;
  std::string_view port = text.substr(colon + 1);
  // "host:" fails because the port is empty, "host:65536" by the range, and "host:0" or "host:00"
  // because some digit must differ from zero.
  return isDigits(port) && fitsIn(port, 65535) && port.find_first_not_of('0') != std::string_view::npos;
}

namespace {

// The options that have no short form.
enum LongOnly {
  // Starts above the values of the short option letters, so that one switch in applyOption can
  // tell both kinds apart.
  siteHostOption = 256,
  intervalOption,
  defaultChanceOption,
  urlOption,
  formatOption,
  retriesOption,
  dbOption,
  resumeOption,
  failedOption,
  summaryOption
};

// Also keeps the value well within int for the std::stoi in applyOption.
constexpr uint32_t mostRetries = 100;

// The leading colon makes getopt_long answer ':' for a missing value, apart from '?' for other
// errors; the colon after "o" says that it takes a value.
const char shortOptions[] = ":o:qhV";

// With a null flag, getopt_long returns the last member of the entry, so a long name that gives a
// letter, such as "output", shares the case of its short form. The row of zeros ends the table and
// must stay last.
const struct option longOptions[] = {
    {"site-host", required_argument, nullptr, siteHostOption},
    {"interval", required_argument, nullptr, intervalOption},
    {"default-chance", required_argument, nullptr, defaultChanceOption},
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, formatOption},
    {"url", required_argument, nullptr, urlOption},
    {"retries", required_argument, nullptr, retriesOption},
    {"db", required_argument, nullptr, dbOption},
    {"resume", no_argument, nullptr, resumeOption},
    {"failed", required_argument, nullptr, failedOption},
    {"summary", required_argument, nullptr, summaryOption},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Stores one option; answers the usage error, or the empty text.
std::string applyOption(int option, std::string_view value, BatchArguments& parsed) {
  BatchOptions& options = parsed.options;
  switch (option) {
    case 'h':
      parsed.command = BatchCommand::Help;
      break;
    case 'V':
      parsed.command = BatchCommand::Version;
      break;
    case 'q':
      options.quiet = true;
      break;
    case siteHostOption:
      if (!isSiteHost(value)) return "--site-host wants HOST or HOST:PORT, not \"" + std::string(value) + "\"";
      options.siteHost = std::string(value);
      break;
    case intervalOption:
      // The digits are checked as a number but stored as text, so "0100" stays "0100".
      if (!isDigits(value) || !fitsIn(value, std::numeric_limits<int32_t>::max()))
        return "--interval wants milliseconds from 0 to 2147483647, not \"" + std::string(value) + "\"";
      options.interval = std::string(value);
      break;
    case defaultChanceOption:
      // Taken as it comes, the empty text included.
      options.defaultChance = std::string(value);
      break;
    case 'o':
      if (value.empty()) return "-o wants a file name";
      options.outputPath = std::string(value);
      break;
    case formatOption:
      if (value != "sql" && value != "list") return "--format wants sql or list, not \"" + std::string(value) + "\"";
      options.format = value == "sql" ? BatchFormat::Sql : BatchFormat::List;
      break;
    case retriesOption:
      if (!isDigits(value) || !fitsIn(value, mostRetries))
        return "--retries wants a number from 0 to 100, not \"" + std::string(value) + "\"";
      // Cannot throw: the check above leaves nothing but digits worth at most 100.
      options.retries = std::stoi(std::string(value));
      break;
    case dbOption:
      if (value.empty()) return "--db wants a file name";
      options.database = std::string(value);
      break;
    case resumeOption:
      options.resume = true;
      break;
    case failedOption:
      if (value.empty()) return "--failed wants a file name";
      options.failedPath = std::string(value);
      break;
    case summaryOption:
      if (value.empty()) return "--summary wants a file name";
      options.summaryPath = std::string(value);
      break;
    case urlOption:
      if (value.empty()) return "--url wants an address";
      options.url = std::string(value);
      break;
  }
  return {};
}

// What getopt_long found wrong with the argument it stopped at.
std::string optionError(int answer, const char* argument) {
  std::string given = argument ? argument : "";
  bool isLong = given.starts_with("--");
  std::string name = isLong ? given.substr(0, given.find('=')) : "-" + std::string(1, static_cast<char>(optopt));
  // A missing value, as when "--db" comes last: "--db wants a value".
  if (answer == ':') return name + " wants a value";
  // For a long option given a value it does not take, optopt holds that option's code; for an
  // unknown name it is 0. So "--quiet=1" gives "--quiet takes no value", and "--bogus" gives
  // "unknown option --bogus".
  if (isLong && optopt != 0) return name + " takes no value";
  return "unknown option " + name;
}

// Answers the first rule broken, so two operands together with --url are told as too many
// operands.
std::string checkTarget(const BatchOptions& options, const std::vector<std::string>& operands) {
  if (operands.size() > 1) return "only one BASEFILE, please";
  if (options.url && !operands.empty()) return "give either BASEFILE or --url, not both";
  if (!options.url && operands.empty()) return "no BASEFILE given";
  // An empty argument, as an unset shell variable in quotes gives, is still an operand and would
  // otherwise pass as a file name.
  if (!operands.empty() && operands.front().empty()) return "BASEFILE is empty";
  if (options.resume && !options.database) return "--resume wants --db";
  return {};
}

}  // namespace

BatchArguments parseBatchArguments(const std::vector<std::string_view>& arguments) {
  BatchArguments parsed;
  parsed.command = BatchCommand::Scan;
  // getopt_long takes a C argument vector, and may reorder it.
  std::vector<std::string> texts{"lootmine-scan"};
  // texts has to be complete before pointers into it are taken below: a later insertion could move
  // the strings and leave argv dangling.
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  // Zero, not 1, makes glibc set up its hidden scanning state anew as well, which an earlier call
  // that returned midway may have left inside an argument.
  optind = 0;  // a fresh start for every call
  // Keeps getopt_long from printing messages of its own; the error is returned as text instead.
  opterr = 0;
  int argc = static_cast<int>(texts.size());
  for (int option; (option = getopt_long(argc, argv.data(), shortOptions, longOptions, nullptr)) != -1;) {
    std::string error = option == '?' || option == ':' ? optionError(option, argv[optind - 1])
                                                       : applyOption(option, optarg ? optarg : "", parsed);
    // The options stored before the error go back with it, so a caller can still see, for one, an
    // earlier --quiet.
    if (!error.empty()) return {BatchCommand::UsageError, parsed.options, error};
    // --version does not return here: "--version --bogus" is a usage error, while "--help --bogus"
    // shows the help.
    if (parsed.command == BatchCommand::Help) return parsed;  // what follows --help does not matter
  }
  // --version needs no BASEFILE, so checkTarget is passed over.
  if (parsed.command != BatchCommand::Scan) return parsed;
  // What is left from optind on are the operands, without the closing null pointer. For "-q
  // base.txt", argv holds the program name, "-q", "base.txt" and the null; optind is 2, which
  // leaves "base.txt".
  std::vector<std::string> operands(argv.begin() + optind, argv.end() - 1);
  parsed.error = checkTarget(parsed.options, operands);
  if (!parsed.error.empty()) parsed.command = BatchCommand::UsageError;
  if (!operands.empty()) parsed.options.baseFile = operands.front();
  return parsed;
}
