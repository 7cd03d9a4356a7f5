#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scheme/CommandLine.h"

namespace {

struct ArgumentCase {
  std::vector<std::string_view> arguments;
  std::string first;
  bool informationOnly;
};

class CommandLine : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, TakesTheFirstNonEmptyArgument) {
  const ArgumentCase& c = GetParam();
  std::string first = firstArgument(c.arguments);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(asksForInformation(first), c.informationOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(ArgumentCase{{}, "", false}, ArgumentCase{{"lootmine"}, "", false},
                    ArgumentCase{{"lootmine", "/ih"}, "/ih", true}, ArgumentCase{{"lootmine", "\"/ih\""}, "/ih", true},
                    ArgumentCase{{"lootmine", "", "/ih"}, "/ih", true}, ArgumentCase{{"lootmine", "/IH"}, "/IH", false},
                    ArgumentCase{{"lootmine", "/ihx"}, "/ihx", false},
                    ArgumentCase{{"lootmine", " /ih"}, " /ih", false},
                    ArgumentCase{{"lootmine", "x", "/ih"}, "x", false},
                    ArgumentCase{{"lootmine", "\"\"/ih\"\""}, "\"/ih\"", false},
                    ArgumentCase{{"lootmine", "\"/ih"}, "\"/ih", false}, ArgumentCase{{"lootmine", "\""}, "\"", false},
                    ArgumentCase{{"lootmine", "\"\""}, "", false}));

}  // namespace
