/*
 * Argument lists go straight to parseBatchArguments, with no program started and no file opened.
 * Each result carries a command, the options read and an error text. The tests cover accepted
 * spellings, precedence between options, values at and just past their limits, and the wording of
 * some errors. The last tests search the help text for the option names and both forms of the
 * command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchOptions.h"

namespace {

// The list is gone once this returns, but its views point at string literals, which last for the
// whole program.
BatchArguments parse(std::vector<std::string_view> arguments) { return parseBatchArguments(arguments); }

TEST(BatchOptions, ReadsEveryOptionInBothSpellings) {
  BatchArguments parsed = parse({"--site-host", "db.example.org:8080", "--interval=250", "--default-chance", "0.01",
                                 "-o", "out.sql", "-q", "base.txt"});
  // Asserted first, so a refused list ends the test with the parser's own error rather than a
  // series of option mismatches.
  ASSERT_EQ(parsed.command, BatchCommand::Scan) << parsed.error;
  EXPECT_EQ(parsed.options.siteHost, "db.example.org:8080");
  EXPECT_EQ(parsed.options.interval, "250");
  EXPECT_EQ(parsed.options.defaultChance, "0.01");
  EXPECT_EQ(parsed.options.outputPath, "out.sql");
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_EQ(parsed.options.baseFile, "base.txt");
  EXPECT_FALSE(parsed.options.url);

  // Only the first "=" parts name from value: the address keeps the two in "aion=npc_info&id=1".
  // With --url no base file is needed.
  parsed = parse({"--url=http://h/?aion=npc_info&id=1", "--interval", "0"});
  ASSERT_EQ(parsed.command, BatchCommand::Scan) << parsed.error;
  EXPECT_EQ(parsed.options.url, "http://h/?aion=npc_info&id=1");
  EXPECT_EQ(parsed.options.interval, "0");
  EXPECT_FALSE(parsed.options.baseFile);
  EXPECT_FALSE(parsed.options.siteHost);
}

TEST(BatchOptions, DoubleDashEndsTheOptions) {
  BatchArguments parsed = parse({"--", "-q"});
  ASSERT_EQ(parsed.command, BatchCommand::Scan) << parsed.error;
  EXPECT_EQ(parsed.options.baseFile, "-q");
  EXPECT_FALSE(parsed.options.quiet);
  EXPECT_EQ(parse({"-"}).options.baseFile, "-");  // a file called "-"
}

TEST(BatchOptions, LastValueOfARepeatedOptionCounts) {
  EXPECT_EQ(parse({"--interval", "5", "--interval", "7", "b"}).options.interval, "7");
}

TEST(BatchOptions, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(parse({"--help"}).command, BatchCommand::Help);
  // Help ends the reading at once, so the unknown option after it is not reported. Version does
  // not: a later --help still wins over it. An unknown option before --help is an error, as
  // arguments are taken from left to right.
  EXPECT_EQ(parse({"-h", "--bogus-after-help"}).command, BatchCommand::Help);
  EXPECT_EQ(parse({"--version"}).command, BatchCommand::Version);
  EXPECT_EQ(parse({"--version", "--help"}).command, BatchCommand::Help);
  EXPECT_EQ(parse({"--bogus", "--help"}).command, BatchCommand::UsageError);
}

TEST(BatchOptions, UsageErrors) {
  // The number cases sit just outside the range: 2147483648 is one more than the largest 32-bit
  // signed integer, and ports 0 and 65536 lie either side of 1 to 65535. The empty list and "-q"
  // alone name neither a base nor an address, while "--url" with "a.txt" names both.
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"a.txt", "b.txt"},
      {"--url", "http://x/", "a.txt"},
      {"--bogus", "a.txt"},
      {"-x", "a.txt"},
      {"a.txt", "--interval"},
      {"--interval", "-5", "a.txt"},
      {"--interval", "12ms", "a.txt"},
      {"--interval", "", "a.txt"},
      {"--interval", "2147483648", "a.txt"},
      {"--site-host", "", "a.txt"},
      {"--site-host", "host/path", "a.txt"},
      {"--site-host", "user@host", "a.txt"},
      {"--site-host", "host:", "a.txt"},
      {"--site-host", "host:0", "a.txt"},
      {"--site-host", "host:65536", "a.txt"},
      {"--site-host", "host:80:81", "a.txt"},
      {"--site-host", "my host", "a.txt"},
      {"-o", "", "a.txt"},
      {"--url", ""},
      {"--quiet=yes", "a.txt"},
      {""},
      {"-q"},
  };
  for (const auto& arguments : cases) {
    // Brackets make an empty argument visible in a failure message, as in "[-o][][a.txt]".
    std::string shown;
    for (std::string_view a : arguments) shown += "[" + std::string(a) + "]";
    BatchArguments parsed = parse(arguments);
    EXPECT_EQ(parsed.command, BatchCommand::UsageError) << shown;
    EXPECT_FALSE(parsed.error.empty()) << shown;
  }
}

TEST(BatchOptions, AcceptsTheLimitsOfEveryValue) {
  EXPECT_EQ(parse({"--interval", "2147483647", "a"}).command, BatchCommand::Scan);
  EXPECT_EQ(parse({"--site-host", "127.0.0.1:65535", "a"}).command, BatchCommand::Scan);
  EXPECT_EQ(parse({"--site-host", "localhost", "a"}).command, BatchCommand::Scan);
  // An empty chance is accepted and kept as given, unlike an empty interval, site host or output
  // path.
  EXPECT_EQ(parse({"--default-chance", "", "a"}).options.defaultChance, "");
}

TEST(BatchOptions, TakesValuesAsGetoptLongDoes) {
  // "-oout.sql" joins the value to the short option, and "--site" is enough for --site-host
  // because no other option starts that way.
  BatchArguments parsed = parse({"-oout.sql", "base.txt", "--quiet", "--site=h:1", "--format", "list"});
  ASSERT_EQ(parsed.command, BatchCommand::Scan) << parsed.error;
  EXPECT_EQ(parsed.options.outputPath, "out.sql");
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_EQ(parsed.options.siteHost, "h:1");  // a long option shortened
  EXPECT_EQ(parsed.options.format, BatchFormat::List);
  EXPECT_EQ(parsed.options.baseFile, "base.txt");  // options after the operand too
  EXPECT_EQ(parse({"--output=-", "b"}).options.outputPath, "-");
  EXPECT_EQ(parse({"b"}).options.format, BatchFormat::Sql);
  EXPECT_EQ(parse({"-V"}).command, BatchCommand::Version);
  // Short options can share one dash: q takes no value, so V is read as the next option.
  EXPECT_EQ(parse({"-qV"}).command, BatchCommand::Version);
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{"--format", "csv", "b"}, {"--", "b", "c"}, {"-o"}, {"-qx", "b"}})
    EXPECT_EQ(parse(arguments).command, BatchCommand::UsageError) << arguments[0];
  // The message names the letter at fault, not the whole cluster "-qx".
  EXPECT_EQ(parse({"-qx", "b"}).error, "unknown option -x");
  EXPECT_EQ(parse({"--quiet=1", "b"}).error, "--quiet takes no value");
  EXPECT_EQ(parse({"b", "--url"}).error, "--url wants a value");
}

// Every option is told in --help, each under its names.
TEST(BatchOptions, UsageListsEveryOption) {
  // A short and a long name are searched for as one string, so the help must show them side by
  // side, as in "-o, --output".
  for (std::string_view option :
       {"--site-host", "--interval", "--default-chance", "-o, --output", "--format", "--url", "--retries", "--db",
        "--resume", "--failed", "--summary", "-q, --quiet", "-h, --help", "-V, --version"})
    EXPECT_NE(batchUsage.find(option), std::string_view::npos) << option;
}

TEST(BatchOptions, UsageNamesBothForms) {
  EXPECT_NE(batchUsage.find("BASEFILE"), std::string_view::npos);
  EXPECT_NE(batchUsage.find("--url ADDRESS"), std::string_view::npos);
  EXPECT_EQ(batchUsage.back(), '\n');
}

}  // namespace
