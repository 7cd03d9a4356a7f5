#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"
#include "text/hiFormatStr.h"

using textref::referenceFormat;
using textref::runFormat;
using textref::TRecorder;
using textref::TScript;

namespace {

using namespace std::string_literals;

using Formatter = LiveRuntime;

struct FormatExample {
  std::string mask;
  std::vector<std::string> values;
  std::string expected;
};

void expectExamples(const std::vector<FormatExample>& examples) {
  for (const FormatExample& e : examples) {
    EXPECT_EQ(runFormat(e.mask, e.values), e.expected) << e.mask << " with " << e.values.size() << " values";
  }
}

// "Трафика" in Windows-1251.
const std::string traffic = "\xd2\xf0\xe0\xf4\xe8\xea\xe0";

TEST_F(Formatter, WorkedExamples) {
  expectExamples({
      {"%1%2%3", {"A", "B", "C"}, "ABC"},
      {"%2Kb " + traffic, {"9", "12.5"}, "12.5Kb " + traffic},
      {"%1 %12 %%1 %2", {"A", "B"}, "A %12 %1 B"},
      {"%2%1", {"3", "B"}, "B3"},
      {"%1", {"%2", "B"}, "B"},
      {"100%% %1", {"x"}, "100% x"},
      {"(%1, %2, %3),", {"253653", "512", "1, 3", "0.5"}, "(253653, 512, 1, 3),"},
  });
}

TEST_F(Formatter, EdgeCases) {
  std::vector<std::string> twelve = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "L"};
  expectExamples({
      {"50%% of %%%%", {}, "50% of %%"},
      {"%1,%2", {"%1", "x"}, "%1,x"},  // an earlier key in a value stays
      {"[%1]", {"a\x01z"}, "[az]"},
      {"[%1]", {"a\0z"s}, "[a%z]"},
      {"[%1]", {"a%%z"}, "[a%%z]"},
      {"%12 %1", {"a", "b", "c"}, "%12 a"},
      {"%12 %1 %10", twelve, "L a j"},
      {"%4 %0 %x %", {"a", "b", "c"}, "%4 %0 %x %"},
      {"%1%", {"a"}, "a%"},
      {"", {"a"}, ""},
      {"%1\0%2"s, {"a", "b"}, "a%b"},      // the mask's own zero byte reads as a protected "%%"
      {"%1 %3", {"a", "%2", "c"}, "a c"},  // a value the mask does not name may hold a key
      {"%1%2", {"1234567%2", "x"}, "1234567xx"},
      {"%1%2", {"ab%2", "x"}, "abxx"},
      {"%2%1", {"5", "12345678901\x01"}, "123456789015"},
  });
}

TEST_F(Formatter, AFormatterByteInAValueIsFoundWhereverTheValueLands) {
  // Values that hold "%", 0x00 or 0x01 at each stretch of a result kept in
  // the value and of one too long for it, next to mask bytes that hold "%".
  const std::string wide(20, 'w');
  for (const std::string& bad : {"%2"s, "\0"s, "\x01"s}) {
    for (const std::string& mask : {"%1%2%3"s, "%%%1%%%2%%%3%%"s, "%3%2%1"s}) {
      for (size_t which = 0; which < 3; ++which) {
        for (size_t at : {0, 7, 15, 16, 20}) {
          std::vector<std::string> values = {"a", "b" + wide.substr(0, at / 2), "c"};
          values[which] = wide.substr(0, at) + bad;
          EXPECT_EQ(runFormat(mask, values), referenceFormat(mask, values))
              << textref::escaped(mask) << " value " << which + 1 << " at " << at << " " << textref::escaped(bad);
        }
      }
    }
  }
}

struct FormatterRun {
  THIFormatStr formatter;
  TRecorder result;

  FormatterRun(std::string mask, int count) {
    formatter.Mask = std::move(mask);
    formatter.setParamCount(count);
    formatter.out.Result = linkTo<&TRecorder::Take>(result);
  }

  std::string run(TData data) {
    result.log.clear();
    callEvent(linkTo<&THIFormatStr::Format>(formatter), data);
    EXPECT_EQ(data.Tag, data_str) << "Result is left deferred in the incoming record";
    return result.log.size() == 1 ? result.log[0].value.StrValue.str() : "<not one Result>";
  }
};

TEST_F(Formatter, LinkedParameterLeavesTheIncomingValueForTheNextUnlinkedOne) {
  FormatterRun meter("%1|%2Kb", 2);
  TScript bytes{{dtReal(12.5)}};
  meter.formatter.Params[0] = linkTo<&TScript::Value>(bytes);
  EXPECT_EQ(meter.run(dtInteger(9)), "12.5|9Kb");
}

TEST_F(Formatter, FirstUnlinkedParameterTakesTheIncomingValue) {
  FormatterRun r("%1|%2|%3", 3);
  EXPECT_EQ(r.run(dtReal(12.5)), "12.5||");
  EXPECT_EQ(r.run(dtNull()), "||");
  TData chain = dtString("a");
  chain.Next = std::make_shared<const TData>(dtInteger(2));
  EXPECT_EQ(r.run(chain), "a|2|");
}

// A row's walk reuses what it found in the mask: a mask or a number of
// parameters changed between runs must be taken as it now stands.
TEST_F(Formatter, AChangedMaskOrParameterCountIsTakenAsItNowStands) {
  FormatterRun r("%1|%2", 2);
  EXPECT_EQ(r.run(dtString("a")), "a|");
  r.formatter.Mask = "%2|%1";
  EXPECT_EQ(r.run(dtString("a")), "|a");
  r.formatter.setParamCount(1);
  EXPECT_EQ(r.run(dtString("a")), "%2|a");
  r.formatter.Mask = std::string("%1\x01", 3);
  EXPECT_EQ(r.run(dtString("a")), "a");
  r.formatter.Mask = "%1%%";
  EXPECT_EQ(r.run(dtString("a")), "a%");
}

TEST_F(Formatter, AMaskOfTheSameSizeChangedAnywhereIsTakenAsItNowStands) {
  for (size_t size : {4, 7, 8, 12, 16, 17}) {
    const std::string mask = "%1" + std::string(size - 2, '.');
    FormatterRun r(mask, 1);
    // A key put anywhere in the mask, which a walk of the mask as it was
    // would copy as it stands.
    for (size_t at = 2; at + 2 <= size; ++at) {
      EXPECT_EQ(r.run(dtString("a")), "a" + mask.substr(2));
      std::string changed = mask;
      changed.replace(at, 2, "%1");
      r.formatter.Mask = changed;
      std::string expected = "a" + changed.substr(2);
      expected.replace(at - 1, 2, "a");
      EXPECT_EQ(r.run(dtString("a")), expected) << size << " " << at;
      r.formatter.Mask = mask;
    }
  }
}

TEST(FormatterParams, ParamCountResizesTheInputs) {
  THIFormatStr formatter;
  EXPECT_EQ(formatter.ParamCount(), 0);
  TScript source;
  formatter.setParamCount(2);
  formatter.Params[1] = linkTo<&TScript::Value>(source);
  formatter.setParamCount(3);
  EXPECT_EQ(formatter.ParamCount(), 3);
  EXPECT_TRUE(formatter.Params[1].linked()) << "entries kept";
  EXPECT_FALSE(formatter.Params[2].linked()) << "new entries unlinked";
  formatter.setParamCount(1);
  EXPECT_EQ(formatter.Params.size(), 1u);
  formatter.setParamCount(-5);
  EXPECT_EQ(formatter.ParamCount(), 0);
}

}  // namespace
