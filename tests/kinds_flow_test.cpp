// The plumbing kinds: hub, memory, case, do-data and the stream convertor.

#include <gtest/gtest.h>

#include "elements/hiCase.h"
#include "elements/hiConvertor.h"
#include "elements/hiDoData.h"
#include "elements/hiHub.h"
#include "elements/hiMemory.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;
using platform::TMemoryStream;

namespace {

// Tests the kinds that route, hold, compare and convert values between links, with no window or
// layer involved. Each test links outputs to probes, fires a value in and reads the shared log. An
// output that fires directly is logged before the caller's "returned", a deferred one after it;
// callEvent finishes a deferred chain before it comes back. Several tests also look at what is
// left of the incoming record, because the next kind in a chain receives that same record.
class FlowTest : public ::testing::Test {
 protected:
  LiveRuntime live;
  EventLog log;
  Probe first{log, "first"};
  Probe second{log, "second"};
};

using Order = std::vector<std::string>;

TEST_F(FlowTest, HubFiresItsOutputsInOrderEachWithItsOwnCopy) {
  // The first output's chain consumes its value; the second still gets the original.
  THIHub hub;
  hub.setOutCount(3);
  THICase consumer;
  // "page" does not equal "other", so the comparison passes it on through NextCase to the first
  // probe and consumes the record it was given.
  consumer.CaseValue = dtString("other");
  consumer.out.NextCase = first.link();
  hub.Out[0] = linkTo<&THICase::Compare>(consumer);
  hub.Out[1] = second.link();
  Caller<&THIHub::Fire, THIHub> caller{hub, log};

  caller.fire(dtString("page"));

  EXPECT_EQ(log.order, (Order{"first", "second", "returned"}));
  EXPECT_EQ(log.values[1].StrValue, "page");
}

// Store defers its Stored output. The hub must still finish that chain before it goes on, or
// "second" would be logged ahead of "first".
TEST_F(FlowTest, HubWaitsForADeferredChainBeforeTheNextOutput) {
  THIHub hub;
  hub.setOutCount(2);
  THIMemory memory;
  memory.out.Stored = first.link();
  hub.Out[0] = linkTo<&THIMemory::Store>(memory);
  hub.Out[1] = second.link();

  TData value = dtInteger(7);
  callEvent(linkTo<&THIHub::Fire>(hub), value);

  EXPECT_EQ(log.order, (Order{"first", "second"}));
}

// The last linked output is handed the incoming record itself: its deferred
// chain runs once, on that record, and the call that fired the hub ends
// with it; outputs around it that are unlinked change nothing.
TEST_F(FlowTest, HubsLastLinkedOutputRunsItsDeferredChainOnce) {
  THIHub hub;
  // Outputs 0 and 3 stay unlinked, so the last linked one is number 2 and not the last in the
  // list.
  hub.setOutCount(4);
  THIMemory memory;
  memory.out.Stored = second.link();
  hub.Out[1] = first.link();
  hub.Out[2] = linkTo<&THIMemory::Store>(memory);
  Caller<&THIHub::Fire, THIHub> caller{hub, log};

  caller.fire(dtString("row"));

  EXPECT_EQ(log.order, (Order{"first", "second", "returned"}));
  EXPECT_EQ(log.values[0].StrValue, "row");
  EXPECT_EQ(log.values[1].StrValue, "row");
}

TEST_F(FlowTest, HubWithoutOutputsOrANegativeCountFiresNothing) {
  THIHub hub;
  // A negative count is treated as zero, which leaves an empty list for Fire to walk.
  hub.setOutCount(-4);
  EXPECT_TRUE(hub.Out.empty());
  TData value = dtInteger(1);
  hub.Fire(value, 0);
  EXPECT_TRUE(log.order.empty());
}

TEST_F(FlowTest, MemoryStoresTheIncomingValueAndFiresStoredAfterReturning) {
  THIMemory memory;
  memory.out.Stored = first.link();
  Caller<&THIMemory::Store, THIMemory> caller{memory, log};
  // Before anything has been stored, Value gives null.
  TData before;
  memory.Value(before, 0);
  EXPECT_TRUE(before.isNull());

  caller.fire(dtString("section"));

  EXPECT_EQ(log.order, (Order{"returned", "first"}));
  EXPECT_EQ(log.values[0].StrValue, "section");
  TData kept;
  memory.Value(kept, 0);
  EXPECT_EQ(kept.kind(), data_str);
  EXPECT_EQ(kept.StrValue, "section");
}

// The linked input supplies the stored value, here 42, and the incoming "ignored" is never stored.
// The input is pulled once by Store; reading Value afterwards gives the kept copy without another
// pull.
TEST_F(FlowTest, MemoryPrefersItsLinkedDataInputAndLeavesTheIncomingValue) {
  THIMemory memory;
  Source source{dtInteger(42)};
  memory.dataIn.Data = source.link();
  TData incoming = dtString("ignored");

  memory.Store(incoming, 0);

  TData kept;
  memory.Value(kept, 0);
  EXPECT_EQ(kept.IntValue, 42);
  EXPECT_EQ(incoming.IntValue, 42);  // the record now carries the stored value on
  EXPECT_EQ(source.pulls, 1);
}

// One comparison and its expected outcome; matched being false means that the value must leave
// through NextCase. The name appears in the trace when a row fails.
struct CaseRow {
  const char* name;
  TData incoming;
  TData caseValue;
  bool matched;
};

// CaseValue is read as the incoming value's kind, so the order of the two sides matters. Integer
// 12 matches "12abc" because the text reads as 12, while the text "00" does not match 0, which
// reads as "0". Integer 0 matches null, since null reads as 0, yet null does not match integer 0.
TEST_F(FlowTest, CaseComparesByTheIncomingValuesKind) {
  // Declared ahead of the rows because one of them holds its address.
  TMemoryStream stream;
  const CaseRow rows[] = {
      {"integer equal", dtInteger(0), dtInteger(0), true},
      {"integer differs", dtInteger(1), dtInteger(0), false},
      {"integer against text", dtInteger(12), dtString("12abc"), true},
      {"text against integer", dtString("0"), dtInteger(0), true},
      {"text is byte exact", dtString("00"), dtInteger(0), false},
      {"text is case sensitive", dtString("Abc"), dtString("abc"), false},
      {"section text never matches 0", dtString("<h1>0</h1>"), dtInteger(0), false},
      {"real against text", dtReal(0.5), dtString("0.5"), true},
      {"real against integer", dtReal(2.0), dtInteger(2), true},
      {"null equals null", dtNull(), dtNull(), true},
      {"null against integer 0", dtNull(), dtInteger(0), false},
      {"integer 0 against null", dtInteger(0), dtNull(), true},
      {"stream never matches", dtStream(&stream), dtInteger(0), false},
      {"break never matches", dtBreak(), dtBreak(), false},
  };
  for (const CaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new log for each row, so the order holds just that row's single output.
    EventLog seen;
    Probe matched{seen, "matched"};
    Probe next{seen, "next"};
    THICase compare;
    compare.CaseValue = row.caseValue;
    compare.out.Matched = matched.link();
    compare.out.NextCase = next.link();
    TData incoming = row.incoming;
    compare.Compare(incoming, 0);
    EXPECT_EQ(seen.order, (Order{row.matched ? "matched" : "next"}));
  }
}

// A match sends MatchData in place of the value that matched, so 0 comes out as "hit". A mismatch
// forwards the value itself, so "title" arrives unchanged. In both cases the output fires before
// the call returns.
TEST_F(FlowTest, CaseSendsMatchDataOnAMatchAndTheIncomingValueOtherwiseBothDirect) {
  THICase compare;
  compare.CaseValue = dtInteger(0);
  compare.MatchData = dtString("hit");
  compare.out.Matched = first.link();
  compare.out.NextCase = second.link();
  Caller<&THICase::Compare, THICase> caller{compare, log};

  caller.fire(dtInteger(0));
  caller.fire(dtString("title"));

  EXPECT_EQ(log.order, (Order{"first", "returned", "second", "returned"}));
  EXPECT_EQ(log.values[0].StrValue, "hit");
  EXPECT_EQ(log.values[1].StrValue, "title");
}

// The record is emptied even though neither output is linked.
TEST_F(FlowTest, CaseConsumesTheIncomingValue) {
  THICase compare;
  TData incoming = dtString("x");
  compare.Compare(incoming, 0);
  EXPECT_TRUE(incoming.isNull());
}

// The data comes from the linked input, else from the Data property, else it is null; the incoming
// "dropped" shows up in none of the three. The last kind is fired through callEvent and not a
// Caller, so it adds no "returned" to the log.
TEST_F(FlowTest, DoDataDropsTheIncomingValueAndEmitsItsDataAfterReturning) {
  Source source{dtString("held")};
  THIDoData linked;
  linked.dataIn.Data = source.link();
  linked.out.Emitted = first.link();
  THIDoData property;
  property.Data = dtInteger(5);
  property.out.Emitted = second.link();
  THIDoData bare;
  bare.out.Emitted = second.link();

  Caller<&THIDoData::Emit, THIDoData> linkedCaller{linked, log};
  linkedCaller.fire(dtString("dropped"));
  Caller<&THIDoData::Emit, THIDoData> propertyCaller{property, log};
  propertyCaller.fire(dtString("dropped"));
  TData incoming = dtString("dropped");
  callEvent(linkTo<&THIDoData::Emit>(bare), incoming);

  EXPECT_EQ(log.order, (Order{"returned", "first", "returned", "second", "second"}));
  EXPECT_EQ(log.values[0].StrValue, "held");
  EXPECT_EQ(log.values[1].IntValue, 5);
  EXPECT_TRUE(log.values[2].isNull());
}

TEST_F(FlowTest, ConvertorReadsTheWholeStreamFromTheStartAndLeavesItAtTheEnd) {
  // The length is passed explicitly because the page contains a zero byte, which would otherwise
  // end the string early.
  const std::string page("<html>\0\xff\r\n</html>", 16);
  TMemoryStream stream;
  // Writing leaves the position at the end, so the convertor has to go back to the start before
  // reading or it would get nothing.
  stream.write(page.data(), page.size());
  THIConvertor convertor;
  convertor.out.Result = first.link();
  Caller<&THIConvertor::Convert, THIConvertor> caller{convertor, log};

  caller.fire(dtStream(&stream));
  caller.fire(dtStream(&stream));  // the second reader gets the whole page as well

  EXPECT_EQ(log.order, (Order{"returned", "first", "returned", "first"}));
  EXPECT_EQ(log.values[0].StrValue, page);
  EXPECT_EQ(log.values[1].StrValue, page);
  EXPECT_EQ(stream.position(), static_cast<int64_t>(page.size()));
}

// A page is not copied on its way to text; a later write to the stream
// changes neither text.
TEST_F(FlowTest, ConvertorTextsShareTheStreamsBytesAndKeepThem) {
  TMemoryStream stream;
  stream.write("page", 4);
  THIConvertor convertor;
  convertor.out.Result = first.link();
  Caller<&THIConvertor::Convert, THIConvertor> caller{convertor, log};
  caller.fire(dtStream(&stream));
  caller.fire(dtStream(&stream));
  ASSERT_EQ(log.values.size(), 2u);
  // Equal data pointers prove that both texts use the same storage; equal contents alone would
  // not.
  EXPECT_EQ(log.values[0].StrValue.data(), log.values[1].StrValue.data()) << "one buffer for both";
  stream.seek(0);
  // Overwrites the shared bytes in place. The stream must take separate storage for this, since
  // the texts already sent have to keep "page".
  stream.write("PAGE", 4);
  EXPECT_EQ(log.values[0].StrValue, "page");
  EXPECT_EQ(stream.bytes(), "PAGE");
}

// Neither null nor a string counts as a stream, so nothing is sent and the string is not consumed.
TEST_F(FlowTest, ConvertorFiresNothingWithoutAStream) {
  THIConvertor convertor;
  convertor.out.Result = first.link();
  TData none;
  convertor.Convert(none, 0);
  TData text = dtString("not a stream");
  convertor.Convert(text, 0);
  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(text.StrValue, "not a stream");  // the stream rule leaves what it cannot use
}

// An empty stream is still a stream: Result fires with an empty string, where a missing stream
// fires nothing.
TEST_F(FlowTest, ConvertorTakesAStreamFromItsLinkedInputAndAnEmptyStreamGivesEmptyText) {
  TMemoryStream empty;
  Source source{dtStream(&empty)};
  THIConvertor convertor;
  convertor.dataIn.Data = source.link();
  convertor.out.Result = first.link();
  TData incoming;
  callEvent(linkTo<&THIConvertor::Convert>(convertor), incoming);
  ASSERT_EQ(log.order, (Order{"first"}));
  EXPECT_EQ(log.values[0].kind(), data_str);
  EXPECT_EQ(log.values[0].StrValue, "");
}

// A stream that claims more bytes than it delivers.
class ShortStream final : public TStream {
 public:
  size_t write(const void*, size_t) override { return 0; }
  // Delivers a single byte on the first read that asks for any and 0 on later reads, although
  // size() claims 1000.
  size_t read(void* bytes, size_t count) override {
    if (done_ || count == 0) return 0;
    done_ = true;
    static_cast<char*>(bytes)[0] = 'x';
    return 1;
  }
  int64_t size() const override { return 1000; }
  int64_t position() const override { return 0; }
  void seek(int64_t) override {}

 private:
  bool done_ = false;
};

// The length of the text must come from what read returned. Relying on size() would give 1000
// characters, of which only the first was delivered.
TEST_F(FlowTest, ConvertorGivesOnlyTheBytesAStreamDelivers) {
  ShortStream stream;
  THIConvertor convertor;
  convertor.out.Result = first.link();
  TData incoming = dtStream(&stream);
  callEvent(linkTo<&THIConvertor::Convert>(convertor), incoming);
  ASSERT_EQ(log.values.size(), 1u);
  EXPECT_EQ(log.values[0].StrValue, "x");
}

// An empty stream in the usual mode does fire, as tested above, so the silence here comes from
// Mode alone.
TEST_F(FlowTest, ConvertorInAnotherModeFiresNothing) {
  TMemoryStream stream;
  THIConvertor convertor;
  convertor.Mode = 0;
  convertor.out.Result = first.link();
  TData incoming = dtStream(&stream);
  callEvent(linkTo<&THIConvertor::Convert>(convertor), incoming);
  EXPECT_TRUE(log.order.empty());
}

}  // namespace
