// The arithmetic kind and the array reader.

#include <gtest/gtest.h>

#include "elements/hiArrayRW.h"
#include "elements/hiMath.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;

namespace {

using Order = std::vector<std::string>;

// Tests the arithmetic kind, which combines two operands and keeps the result for its Value
// output, and the array reader, which looks up one item by index. The probes log results and
// failures into the shared log. Operands and indexes can come from a link, a property or the
// incoming value, and much of the checking is about which of these wins and whether the incoming
// record is consumed. Math results fire directly, while the item read from an array is deferred.
class MathTest : public ::testing::Test {
 protected:
  LiveRuntime live;
  EventLog log;
  Probe result{log, "result"};
  Probe failed{log, "failed"};

  // Sets only the operation and the second operand. Links are made by the tests afterwards, on the
  // object in its final place, because a link to the kind's own method must refer to that object.
  THIMath math(int operation, double operand2) {
    THIMath m;
    m.Operation = operation;
    m.Operand2 = operand2;
    return m;
  }
};

struct RoundingRow {
  double bytes;
  int32_t kilobytes;
};

// Exact halves go to the even neighbour: 512/1024 is 0.5 and gives 0, 1536/1024 is 1.5 and gives
// 2, 2560/1024 is 2.5 and gives 2. One byte more, as in 2561, goes up to 3. Negative values mirror
// this, so -2560 gives -2.
TEST_F(MathTest, IntegerResultsRoundHalfToEven) {
  const RoundingRow rows[] = {{0, 0},    {512, 0},    {513, 1},    {1535, 1},        {1536, 2},
                              {2560, 2}, {2561, 3},   {3583, 3},   {51200, 50},      {1048576, 1024},
                              {-512, 0}, {-1536, -2}, {-2560, -2}, {1024.0 * 1.5, 2}};
  for (const RoundingRow& row : rows) {
    SCOPED_TRACE(row.bytes);
    THIMath meter = math(THIMath::division, 1024.0);
    meter.out.Result = result.link();
    TData bytes = dtReal(row.bytes);
    meter.Calculate(bytes, 0);
    ASSERT_EQ(log.values.size(), 1u);
    EXPECT_EQ(log.values[0].kind(), data_int);
    EXPECT_EQ(log.values[0].IntValue, row.kilobytes);
    // Empties the log in place for the next row; the probes keep writing to this same object.
    log = EventLog{};
  }
}

TEST_F(MathTest, ACounterThatReadsItsOwnValueCountsFromItsDefault) {
  THIMath counter = math(THIMath::addition, 1.0);
  counter.Default = -1.0;
  // Feeds the last result back in as the first operand. Starting from the default -1, three calls
  // give 0, 1 and 2.
  counter.dataIn.Operand1 = linkTo<&THIMath::Value>(counter);
  counter.out.Result = result.link();
  TData before;
  counter.Value(before, 0);
  EXPECT_EQ(before.IntValue, -1);

  for (int i = 0; i < 3; ++i) {
    TData tick;
    counter.Calculate(tick, 0);
  }
  TData none;
  counter.Reset(none, 0);
  TData tick;
  counter.Calculate(tick, 0);

  ASSERT_EQ(log.values.size(), 4u);
  EXPECT_EQ(log.values[0].IntValue, 0);
  EXPECT_EQ(log.values[2].IntValue, 2);
  EXPECT_EQ(log.values[3].IntValue, 0);  // Reset took it back to -1 without firing
}

TEST_F(MathTest, ResultIsDirect) {
  THIMath adder = math(THIMath::addition, 1.0);
  adder.out.Result = result.link();
  Caller<&THIMath::Calculate, THIMath> caller{adder, log};
  caller.fire(dtInteger(1));
  EXPECT_EQ(log.order, (Order{"result", "returned"}));
  EXPECT_EQ(log.values[0].IntValue, 2);
}

TEST_F(MathTest, OperandsFollowTheRealReadRule) {
  // Operand1 unlinked with property 0 takes the incoming value and consumes
  // it, so Operand2 with property 0 then reads 0.
  THIMath adder = math(THIMath::addition, 0.0);
  // The first sum is 2.5 + 0. In the second, the nonzero Operand1 property 10 is used instead of
  // the incoming 7, and the link supplies 3 instead of the property's 100, so the result is 13 and
  // the 7 stays untouched.
  adder.out.Result = result.link();
  TData incoming = dtString("2.5");
  adder.Calculate(incoming, 0);
  EXPECT_TRUE(incoming.isNull());
  // A linked Operand2 is pulled whatever its property says.
  Source three{dtInteger(3)};
  adder.Operand1 = 10.0;
  adder.Operand2 = 100.0;
  adder.dataIn.Operand2 = three.link();
  TData other = dtInteger(7);
  adder.Calculate(other, 0);
  EXPECT_EQ(other.IntValue, 7);

  ASSERT_EQ(log.values.size(), 2u);
  EXPECT_EQ(log.values[0].IntValue, 2);  // 2.5 rounds to the even 2
  EXPECT_EQ(log.values[1].IntValue, 13);
}

// A failed division sends null through Failed and leaves Value null, not the Default of 9. The
// next good division, 5/2, restores a value.
TEST_F(MathTest, DivisionByZeroFiresFailedAndLeavesNoValue) {
  THIMath divider = math(THIMath::division, 0.0);
  divider.Default = 9.0;
  Source zero{dtInteger(0)};
  divider.dataIn.Operand2 = zero.link();
  divider.out.Result = result.link();
  divider.out.Failed = failed.link();
  Caller<&THIMath::Calculate, THIMath> caller{divider, log};

  caller.fire(dtInteger(5));
  TData afterFailure;
  divider.Value(afterFailure, 0);
  // The operand is pulled anew at each Calculate, so changing the source is enough to make the
  // next division succeed.
  zero.value = dtInteger(2);
  caller.fire(dtInteger(5));
  TData afterSuccess;
  divider.Value(afterSuccess, 0);

  EXPECT_EQ(log.order, (Order{"failed", "returned", "result", "returned"}));
  EXPECT_TRUE(log.values[0].isNull());
  EXPECT_TRUE(afterFailure.isNull());
  EXPECT_EQ(afterSuccess.IntValue, 2);  // 2.5 to even
}

TEST_F(MathTest, ResetAfterAFailedDivisionGivesTheDefaultAgain) {
  THIMath divider = math(THIMath::division, 0.0);
  divider.Default = 4.0;
  TData incoming = dtInteger(1);
  // Operand1 takes the incoming 1 and consumes it, so Operand2 with its property at 0 reads 0 and
  // the division fails.
  divider.Calculate(incoming, 0);
  TData none;
  divider.Reset(none, 0);
  TData value;
  divider.Value(value, 0);
  EXPECT_EQ(value.IntValue, 4);
}

TEST_F(MathTest, RealResultTypeCarriesReals) {
  THIMath divider = math(THIMath::division, 4.0);
  // With real results 1/4 stays 0.25; as an integer it would round to 0.
  divider.ResultType = 1;
  divider.out.Result = result.link();
  TData incoming = dtInteger(1);
  divider.Calculate(incoming, 0);
  ASSERT_EQ(log.values.size(), 1u);
  EXPECT_EQ(log.values[0].kind(), data_real);
  EXPECT_EQ(log.values[0].RealValue, 0.25);
}

// Neither output fires, and the incoming value is not consumed either.
TEST_F(MathTest, AnUnknownOperationDoesNothing) {
  THIMath other = math(7, 1.0);
  other.out.Result = result.link();
  other.out.Failed = failed.link();
  TData incoming = dtInteger(1);
  other.Calculate(incoming, 0);
  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(incoming.IntValue, 1);
}

// An array of three items for the reader.
struct Letters {
  TArrayAccess access;
  std::vector<TData> asked;
  Letters() {
    // Captures this, so a Letters object must stay where it was built. The index is noted before
    // the range check, which means refused lookups are counted in asked too.
    access.Get = [this](TData& index, TData& item) {
      asked.push_back(index);
      int32_t i = toIndex(index);
      if (i < 0 || i > 2) return false;
      item = dtString(std::string(1, static_cast<char>('a' + i)));
      return true;
    };
    access.Count = [] { return 3; };
  }
  // Hands out the address of access, so the object must outlive each read through its link.
  void Array(TData& data, uint16_t) { data = dtArray(&access); }
  TLink link() { return linkTo<&Letters::Array>(*this); }
};

TEST_F(MathTest, ArrayReaderReadsTheItemAtTheIncomingIndexAndFiresAfterReturning) {
  Letters letters;
  THIArrayRW reader;
  reader.dataIn.Array = letters.link();
  reader.out.ItemRead = result.link();
  Caller<&THIArrayRW::Read, THIArrayRW> caller{reader, log};

  caller.fire(dtInteger(1));

  EXPECT_EQ(log.order, (Order{"returned", "result"}));
  EXPECT_EQ(log.values[0].StrValue, "b");
}

// The incoming index 1 would give "b", but the link gives 2 and so "c", and the property gives 0
// and so "a". An Index property holding 0 counts as set, unlike a math operand of 0.
TEST_F(MathTest, ArrayReaderTakesItsIndexFromTheLinkOrThePropertyFirst) {
  Letters letters;
  Source two{dtInteger(2)};
  THIArrayRW linked;
  linked.dataIn.Array = letters.link();
  linked.dataIn.Index = two.link();
  linked.out.ItemRead = result.link();
  THIArrayRW property;
  property.Index = dtInteger(0);
  property.dataIn.Array = letters.link();
  property.out.ItemRead = result.link();

  TData incoming = dtInteger(1);
  callEvent(linkTo<&THIArrayRW::Read>(linked), incoming);
  TData other = dtInteger(1);
  callEvent(linkTo<&THIArrayRW::Read>(property), other);

  ASSERT_EQ(log.values.size(), 2u);
  EXPECT_EQ(log.values[0].StrValue, "c");
  EXPECT_EQ(log.values[1].StrValue, "a");
}

TEST_F(MathTest, ArrayReaderFiresNothingOutOfRangeOrWithoutAnArray) {
  Letters letters;
  Source notAnArray{dtString("lines")};
  THIArrayRW reader;
  reader.out.ItemRead = result.link();
  TData unlinked = dtInteger(0);
  reader.Read(unlinked, 0);
  reader.dataIn.Array = notAnArray.link();
  TData wrongKind = dtInteger(0);
  reader.Read(wrongKind, 0);
  reader.dataIn.Array = letters.link();
  // All four reach the array and are refused. An empty string and null must not be taken as index
  // 0, or "a" would be sent.
  for (TData index : {dtInteger(3), dtInteger(-1), dtString(""), dtNull()}) reader.Read(index, 0);

  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(unlinked.IntValue, 0);  // without an array the index is not read
  // Exactly the four lookups from the loop; the two reads without a usable array never asked for
  // an item.
  EXPECT_EQ(letters.asked.size(), 4u);
}

}  // namespace
