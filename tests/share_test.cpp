/*
 * Pins down how values travel through the element graph's shared routines: conversion between
 * kinds, the rules by which an input is read, event calls, and the start handlers. A TScript
 * answers pulls from its list in order, while a TRecorder logs what events deliver, so a test can
 * see both ends of a link. The read rules try the link first, then a default, then the incoming
 * record, whose chain of Next values moves on as it is consumed. Pulls and events work only while
 * the runtime is live, so those tests use the LiveRuntime fixture, and one plain test switches the
 * state itself.
 */
#include "elements/Share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Stream.h"
#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"

using platform::TMemoryStream;
using textref::TRecorder;
using textref::TScript;

namespace {

// Builds a chain from the back: the inner call makes the tail, and the outer one hangs it behind
// its value. Next is a shared pointer to a const record, so the tail cannot be changed through it.
TData withNext(TData value, TData next) {
  value.Next = std::make_shared<const TData>(std::move(next));
  return value;
}

// The link refers to the script itself, so the script must outlive every read made through it.
TLink sourceOf(TScript& script) { return linkTo<&TScript::Value>(script); }

// ---- Conversions ----------------------------------------------------------

TEST(Conversions, TextToInteger) {
  // Digits are taken up to the first other character, so "12ab" gives 12 while " 5" gives 0 at
  // once. Values too large wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1. The lowest integer
  // is written as a subtraction because 2147483648 alone does not fit an int.
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"123", 123},
      {"-45", -45},
      {"+7", 7},
      {" 5", 0},
      {"12ab", 12},
      {"-", 0},
      {"--5", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"4294967297", 1},
      {"-2147483649", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(textToInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Conversions, TextToReal) {
  // Unlike the integer conversion, stray characters are skipped: "1x2" gives 12 and "1,5" gives
  // 15. In "a-1" the minus no longer counts as a sign once a character was skipped, and in "1.2.3"
  // the second point ends the number. The comparison is exact, so each result must be the same
  // double as the literal.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0.0},         {"1.5", 1.5},    {"-2.25", -2.25}, {"1.2.3", 1.2},   {"1e3", 1000.0},
      {"2.5E-2", 0.025}, {"1e+2", 100.0}, {"1e", 1.0},      {"1x2", 12.0},    {"1,5", 15.0},
      {" 3", 3.0},       {"a-1", 1.0},    {"0.001", 0.001}, {"12.5Kb", 12.5}, {"0.1", 0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(textToReal(c.text), c.expected) << '"' << c.text << '"';
  // An exponent beyond the range of double gives infinity, one below it gives zero.
  EXPECT_TRUE(std::isinf(textToReal("1e400")));
  EXPECT_EQ(textToReal("1e-400"), 0.0);
}

TEST(Conversions, RealToText) {
  // Texts carry at most 15 significant digits and no exponent. 0.1 + 0.2 is slightly above 0.3 as
  // a double, and the rounding hides that; 123456789012345678 keeps 15 digits and is filled up
  // with zeros. Negative zero loses its sign.
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {12.5, "12.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {1e20, "100000000000000000000"},
      {1e-5, "0.00001"},
      {123456789012345678.0, "123456789012346000"},
      // Exact ties at the 16th digit go to the even 15th digit.
      {1234567890123455.0, "1234567890123460"},
      {1234567890123445.0, "1234567890123440"},
  };
  for (const Case& c : cases) EXPECT_EQ(realToText(c.value), c.expected) << c.value;
}

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Beyond 32 bits the value
// wraps: 2^32 + 5 gives 5. NaN gives 0.
TEST(Conversions, RealToIntegerRoundsHalfToEvenAndWraps) {
  EXPECT_EQ(toInteger(dtReal(2.5)), 2);
  EXPECT_EQ(toInteger(dtReal(3.5)), 4);
  EXPECT_EQ(toInteger(dtReal(-2.5)), -2);
  EXPECT_EQ(toInteger(dtReal(4294967296.0 + 5.0)), 5);
  EXPECT_EQ(toInteger(dtReal(std::numeric_limits<double>::quiet_NaN())), 0);
}

// Kinds that hold neither text nor a number convert to the empty text or to zero, with no error
// raised.
TEST(Conversions, ByKind) {
  TMemoryStream stream;
  EXPECT_EQ(toText(dtInteger(-12)), "-12");
  EXPECT_EQ(toText(dtReal(0.5)), "0.5");
  EXPECT_EQ(toText(dtNull()), "");
  EXPECT_EQ(toText(dtStream(&stream)), "");
  EXPECT_EQ(toInteger(dtString("42x")), 42);
  EXPECT_EQ(toInteger(dtBreak()), 0);
  EXPECT_EQ(toReal(dtInteger(-3)), -3.0);
  EXPECT_EQ(toReal(dtString("2.5")), 2.5);
  EXPECT_EQ(toReal(dtReal(-0.75)), -0.75);
  EXPECT_EQ(toReal(dtNull()), 0.0);
}

// Here -1 stands for "no index", which sets this apart from toInteger: empty text, "abc", NULL and
// a stream give -1 instead of 0. Even "-0" is refused, while leading zeros are accepted. A real is
// rounded as for integers, so 2.5 gives 2.
TEST(Conversions, Index) {
  TMemoryStream stream;
  struct Case {
    TData value;
    int32_t expected;
  } cases[] = {
      {dtString(""), -1}, {dtString("0"), 0},   {dtString("abc"), -1},   {dtString("-0"), -1},
      {dtString("5"), 5}, {dtString("007"), 7}, {dtString("00"), 0},     {dtInteger(3), 3},
      {dtReal(2.5), 2},   {dtNull(), -1},       {dtStream(&stream), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(toIndex(c.value), c.expected) << toText(c.value);
}

// A number that names no kind, such as dataKindCount or 255, gives an empty name.
TEST(Conversions, DataKindName) {
  EXPECT_EQ(dataKindName(data_null), "NULL");
  EXPECT_EQ(dataKindName(data_str), "String");
  EXPECT_EQ(dataKindName(data_real), "Real");
  EXPECT_EQ(dataKindName(data_comboex), "ComboEx");
  EXPECT_EQ(dataKindName(data_break), "Break");
  EXPECT_EQ(dataKindName(dataKindCount), "");
  EXPECT_EQ(dataKindName(255), "");
}

// A point is 1/72 inch, so the pixels are size * dpi / 72, rounded and negated: 8 * 96 / 72 =
// 10.67 gives -11, and 8 * 120 / 72 = 13.33 gives -13.
TEST(FontHeight, PointsToPixels) {
  EXPECT_EQ(fontHeight(8, 96), -11);
  EXPECT_EQ(fontHeight(10, 96), -13);
  EXPECT_EQ(fontHeight(8, 120), -13);
}

// ---- Read rules -----------------------------------------------------------

using ReadRules = LiveRuntime;

// A Break answer counts as no answer, so the read goes on to the default just as an unlinked input
// does. Without link and default the incoming value is taken and used up, and the next such read
// finds nothing and gives the empty text.
TEST_F(ReadRules, StringRuleSteps) {
  TScript source{{dtString("pulled")}};
  TScript breaks{{dtBreak()}};
  TData incoming = dtInteger(5);

  EXPECT_EQ(readString(incoming, sourceOf(source), "D"), "pulled");
  EXPECT_EQ(readString(incoming, sourceOf(breaks), "D"), "D");
  EXPECT_EQ(readString(incoming, TLink{}, "D"), "D");
  EXPECT_EQ(incoming.IntValue, 5) << "steps 1 and 2 leave the incoming value";
  EXPECT_EQ(readString(incoming, TLink{}), "5");
  EXPECT_TRUE(incoming.isNull()) << "step 4 consumes";
  EXPECT_EQ(readString(incoming, TLink{}), "");
}

// Each pull takes the next answer of a script, so the order of the reads has to match the order of
// the lists. The incoming chain is left alone until the unlinked reads without a default, which
// take "7", then 2.5, then zero.
TEST_F(ReadRules, IntegerAndRealRuleSteps) {
  TScript source{{dtString("12"), dtString("1.5")}};
  TScript breaks{{dtBreak(), dtBreak()}};
  TData incoming = withNext(dtString("7"), dtReal(2.5));

  EXPECT_EQ(readInteger(incoming, sourceOf(source), 3), 12);
  EXPECT_EQ(readReal(incoming, sourceOf(source), 3.0), 1.5);
  EXPECT_EQ(readInteger(incoming, sourceOf(breaks), 3), 3);
  EXPECT_EQ(readReal(incoming, sourceOf(breaks), 0.25), 0.25);
  EXPECT_EQ(incoming.StrValue, "7");
  EXPECT_EQ(readInteger(incoming, TLink{}), 7);
  EXPECT_EQ(incoming.kind(), data_real) << "consuming moves on to the next value";
  EXPECT_EQ(readReal(incoming, TLink{}), 2.5);
  EXPECT_TRUE(incoming.isNull());
  EXPECT_EQ(readInteger(incoming, TLink{}), 0);
  EXPECT_EQ(readReal(incoming, TLink{}), 0.0);
}

// The chain is a, 2, c, and each value is converted on its own as it is read, so the integer
// arrives as "2". Once the chain has run out, the result is empty.
TEST_F(ReadRules, ConsumingGivesEachUnlinkedInputTheNextValue) {
  TData incoming = withNext(dtString("a"), withNext(dtInteger(2), dtString("c")));
  EXPECT_EQ(readString(incoming, TLink{}), "a");
  EXPECT_EQ(readString(incoming, TLink{}), "2");
  EXPECT_EQ(readString(incoming, TLink{}), "c");
  EXPECT_EQ(readString(incoming, TLink{}), "");
}

// Runs lookAtString and readString side by side on equal copies of one record and expects the same
// text and the same remaining record. Each side has a script of its own, since a pull uses up an
// answer.
TEST_F(ReadRules, LookingAtAStringReadsAndConsumesAsTheStringRule) {
  struct Case {
    const char* name;
    TData incoming;
    bool linked;
  } cases[] = {
      {"a lone String", dtString("alone"), false},
      {"a String with a next value", withNext(dtString("first"), dtInteger(2)), false},
      {"an Integer", withNext(dtInteger(7), dtString("next")), false},
      {"NULL", dtNull(), false},
      {"a linked input", dtString("left"), true},
  };
  for (const Case& c : cases) {
    TScript viewed{{dtString("pulled")}}, read{{dtString("pulled")}};
    TData lookedAt = c.incoming, readFrom = c.incoming;
    std::string seen;
    // The text is copied inside the callback, because a view need not stay valid after the call
    // returns.
    lookAtString(lookedAt, c.linked ? sourceOf(viewed) : TLink{}, [&](std::string_view text) { seen = text; });
    EXPECT_EQ(seen, readString(readFrom, c.linked ? sourceOf(read) : TLink{})) << c.name;
    EXPECT_EQ(lookedAt.Tag, readFrom.Tag) << c.name;
    EXPECT_EQ(toText(lookedAt), toText(readFrom)) << c.name;
    EXPECT_EQ(lookedAt.Next, readFrom.Next) << c.name;
  }
}

// The default is passed by pointer, and one that holds NULL counts as no default: the second Break
// therefore falls through to the incoming value. Whatever is returned comes without its Next, so a
// caller gets one value and not the rest of the chain.
TEST_F(ReadRules, ValueRuleSteps) {
  TScript source{{withNext(dtString("pulled"), dtInteger(1))}};
  TScript breaks{{dtBreak(), dtBreak()}};
  TData fallback = dtInteger(9);
  TData nullFallback = dtNull();
  TData incoming = withNext(dtString("in"), dtInteger(2));

  TData pulled = readValue(incoming, sourceOf(source), &fallback);
  EXPECT_EQ(pulled.StrValue, "pulled");
  EXPECT_EQ(pulled.Next, nullptr);
  EXPECT_EQ(readValue(incoming, sourceOf(breaks), &fallback).IntValue, 9);
  EXPECT_EQ(incoming.StrValue, "in");

  TData taken = readValue(incoming, sourceOf(breaks), &nullFallback);
  EXPECT_EQ(taken.StrValue, "in");
  EXPECT_EQ(taken.Next, nullptr);
  EXPECT_EQ(incoming.IntValue, 2) << "consumed";
}

// A pulled String is an answer, though it holds no stream, so it gives a null pointer and not the
// default. Just a Break lets the default in.
TEST_F(ReadRules, StreamRuleSteps) {
  TMemoryStream pulledStream, fallbackStream, incomingStream;
  TScript source{{dtStream(&pulledStream), dtString("no stream"), dtBreak()}};
  TData incoming = dtStream(&incomingStream);

  EXPECT_EQ(readStream(incoming, sourceOf(source), &fallbackStream), &pulledStream);
  EXPECT_EQ(readStream(incoming, sourceOf(source), &fallbackStream), nullptr);
  EXPECT_EQ(readStream(incoming, sourceOf(source), &fallbackStream), &fallbackStream) << "Break falls through";
  EXPECT_EQ(incoming.StreamValue, &incomingStream);
  EXPECT_EQ(readStream(incoming, TLink{}), &incomingStream);
  EXPECT_TRUE(incoming.isNull());

  TData text = dtString("x");
  EXPECT_EQ(readStream(text, TLink{}), nullptr);
  EXPECT_EQ(text.StrValue, "x") << "a value that is no stream stays";
}

// These two reads take nothing but a link: there is no incoming record or default to fall back on,
// so an unlinked input gives a null array or zero.
TEST_F(ReadRules, ArrayRuleAndLinkOnlyInteger) {
  TArrayAccess array;
  TScript source{{dtArray(&array), dtString("no array")}};
  EXPECT_EQ(readArray(sourceOf(source)), &array);
  EXPECT_EQ(readArray(sourceOf(source)), nullptr);
  EXPECT_EQ(readArray(TLink{}), nullptr);

  TScript numbers{{dtString("12"), dtReal(2.5)}};
  EXPECT_EQ(readLinkInteger(sourceOf(numbers)), 12);
  EXPECT_EQ(readLinkInteger(sourceOf(numbers)), 2);
  EXPECT_EQ(readLinkInteger(TLink{}), 0);
}

// ---- Event call -----------------------------------------------------------

// Passes the record on through a deferred output, adding 1, and notes how
// deep the stack is when it runs.
struct TRelay {
  TLink out;
  // Shared by all relays of a chain and owned by the test.
  std::vector<uintptr_t>* depths;

  // The frame address of this very call shows the stack depth. deferValue leaves the new value and
  // the output in the record, and the output runs after this method has returned to the event
  // call.
  void Pass(TData& data, uint16_t) {
    depths->push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    deferValue(data, out, dtInteger(data.IntValue + 1));
  }
};

using EventCall = LiveRuntime;

TEST_F(EventCall, DeferredChainRunsAsLoopWithoutStackGrowth) {
  constexpr int length = 10000;
  std::vector<uintptr_t> depths;
  // The vector gets its full length at once because the links below point at its elements; growing
  // it later would move them and leave the links dangling.
  std::vector<TRelay> relays(length, TRelay{{}, &depths});
  TRecorder recorder;
  for (int i = 0; i + 1 < length; ++i) relays[i].out = linkTo<&TRelay::Pass>(relays[i + 1]);
  relays.back().out = linkTo<&TRecorder::Take>(recorder);

  // The count starts at 0 and each of the 10,000 relays adds 1, so the recorder must see exactly
  // 10,000.
  TData data = dtInteger(0);
  callEvent(linkTo<&TRelay::Pass>(relays.front()), data);

  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].value.Tag, data_int) << "the deferred mark is cleared before the follow-on";
  EXPECT_EQ(recorder.log[0].value.IntValue, length);
  ASSERT_EQ(depths.size(), static_cast<size_t>(length));
  auto [low, high] = std::minmax_element(depths.begin(), depths.end());
  EXPECT_LT(*high - *low, 1024u) << "nested calls would have grown the stack by 10,000 frames";
}

TEST_F(EventCall, DirectFireRunsTheChainBeforeReturning) {
  TRecorder recorder;
  // The 4 is the link's index, which must reach the receiver along with the value.
  fireString(linkTo<&TRecorder::Take>(recorder, 4), "now");
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].index, 4);
  EXPECT_EQ(recorder.log[0].value.StrValue, "now");

  TData untouched = dtString("kept");
  pullData(TLink{}, untouched);
  EXPECT_EQ(untouched.StrValue, "kept") << "an unlinked pull leaves the record";
  callEvent(TLink{}, untouched);
  EXPECT_EQ(untouched.StrValue, "kept");
}

// Every field of the record set, so that one left over shows.
TData everyFieldSet(const TLink& followOn) {
  TData full = withNext(dtInteger(5), dtInteger(6));
  full.StrValue = "old";
  full.RealValue = 2.5;
  full.FollowOn = followOn;
  // These two pointers are only marks that differ from null. They point at the record, not at a
  // stream or an array, so nothing may follow them.
  full.StreamValue = reinterpret_cast<TStream*>(&full);
  full.ArrayValue = reinterpret_cast<TArrayAccess*>(&full);
  return full;
}

// Next is compared by address, not by content, and a link by its three parts. The checks do not
// stop at the first difference, so one run shows every field that is off.
void expectSameRecord(const TData& a, const TData& b) {
  EXPECT_EQ(a.Tag, b.Tag);
  EXPECT_EQ(a.IntValue, b.IntValue);
  EXPECT_EQ(a.StrValue, b.StrValue);
  EXPECT_EQ(a.RealValue, b.RealValue);
  EXPECT_EQ(a.FollowOn.Method, b.FollowOn.Method);
  EXPECT_EQ(a.FollowOn.Target, b.FollowOn.Target);
  EXPECT_EQ(a.FollowOn.Index, b.FollowOn.Index);
  EXPECT_EQ(a.Next, b.Next);
  EXPECT_EQ(a.StreamValue, b.StreamValue);
  EXPECT_EQ(a.ArrayValue, b.ArrayValue);
}

// The two records come from separate calls, so each has its own Next node. If both routines left
// the old one in place, the addresses would differ and the comparison would fail.
TEST(Records, StringsWrittenInPlaceLeaveWhatAFreshRecordWould) {
  TRecorder recorder;
  const TLink output = linkTo<&TRecorder::Take>(recorder, 2);
  const TLink earlier = linkTo<&TRecorder::Take>(recorder, 3);
  TData byValue = everyFieldSet(earlier), inPlace = everyFieldSet(earlier);
  deferValue(byValue, output, dtString("text"));
  deferString(inPlace, output, "text");
  expectSameRecord(inPlace, byValue);

  TData set = everyFieldSet(earlier);
  setString(set, "text");
  expectSameRecord(set, dtString("text"));
}

// Uses no live fixture, as it has to begin inert; a test that left the runtime live in the same
// process would stop it at the first assertion.
TEST(InertRoutines, DropEventsAndPullsBeforeLiveAndAfterInert) {
  TRecorder recorder;
  TScript source{{dtString("pulled")}};
  // An inert pull must leave the record as it was, not clear it.
  auto tryBoth = [&] {
    fireInteger(linkTo<&TRecorder::Take>(recorder), 1);
    TData data = dtString("as it was");
    pullData(sourceOf(source), data);
    EXPECT_EQ(data.StrValue, "as it was");
  };
  ASSERT_FALSE(isLive());
  tryBoth();
  goLive();
  EXPECT_TRUE(isLive());
  fireInteger(linkTo<&TRecorder::Take>(recorder), 2);
  goInert();
  EXPECT_FALSE(isLive());
  tryBoth();

  // Of three fires only the live one, carrying 2, arrived, and neither pull reached the source.
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].value.IntValue, 2);
  EXPECT_EQ(source.reads, 0u);
}

// ---- Start handlers -------------------------------------------------------

TEST(StartHandlers, RunInOrderOfRegistrationThenEmpty) {
  std::vector<int> calls;
  struct Element {
    std::vector<int>* calls;
    int id;
  } first{&calls, 1}, second{&calls, 2};
  // A start routine is a plain function pointer, so the lambda captures nothing and finds its list
  // through the element it is handed.
  TStartRoutine note = [](void* element) {
    auto* e = static_cast<Element*>(element);
    e->calls->push_back(e->id);
  };
  addStartHandler(note, &first);
  addStartHandler(note, &second);
  // The first run empties the list. If it did not, the second would make the calls 1, 2, 1, 2. The
  // handlers point at locals, so they must not stay registered after the test.
  runStartHandlers();
  runStartHandlers();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
