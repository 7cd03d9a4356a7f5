/*
 * Checks how the first useful command line argument is picked and whether it is the information
 * switch. Each case runs firstArgument on a whole argument list, then gives the result to
 * asksForInformation, so the switch is judged after quotes are removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scheme/CommandLine.h"

namespace {

struct ArgumentCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string first;
  bool informationOnly;
};

class CommandLine : public testing::TestWithParam<ArgumentCase> {};

// The first entry is the program name and is passed over, as are empty entries; the match with
// "/ih" is exact, including case and blanks.
TEST_P(CommandLine, TakesTheFirstNonEmptyArgument) {
  const ArgumentCase& c = GetParam();
  std::string first = firstArgument(c.arguments);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(asksForInformation(first), c.informationOnly);
}

// One enclosing pair of quotes is removed, so ""/ih"" becomes "/ih" with its inner quotes kept and
// no longer matches. A lone quote stays.
const ArgumentCase argumentCases[] = {
    {"NoArguments", {}, "", false},
    {"ProgramNameOnly", {"lootmine"}, "", false},
    {"InformationSwitch", {"lootmine", "/ih"}, "/ih", true},
    {"QuotedInformationSwitch", {"lootmine", "\"/ih\""}, "/ih", true},
    {"EmptyArgumentBeforeTheSwitch", {"lootmine", "", "/ih"}, "/ih", true},
    {"SwitchInCapitals", {"lootmine", "/IH"}, "/IH", false},
    {"SwitchWithALetterMore", {"lootmine", "/ihx"}, "/ihx", false},
    {"BlankBeforeTheSwitch", {"lootmine", " /ih"}, " /ih", false},
    {"SwitchAfterAnotherArgument", {"lootmine", "x", "/ih"}, "x", false},
    {"SwitchInDoubledQuotes", {"lootmine", "\"\"/ih\"\""}, "\"/ih\"", false},
    {"UnclosedQuote", {"lootmine", "\"/ih"}, "\"/ih", false},
    {"LoneQuote", {"lootmine", "\""}, "\"", false},
    {"EmptyQuotes", {"lootmine", "\"\""}, "", false},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(argumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

}  // namespace
