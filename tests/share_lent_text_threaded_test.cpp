// Texts lent by the data output that keeps them: the reads that take them
// must give exactly what a pull by the string rule gives, wherever a lend is
// not possible and whatever runs between the reads.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "elements/Share.h"
#include "elements/hiEdit.h"
#include "elements/hiMainForm.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/KindsProbe.h"
#include "text/hiReplace.h"

using namespace kinds_test;
using platform::HeadlessPlatform;

namespace {

// A data output that changes the field before it answers, as a source behind
// a later input of the same reader could.
struct Rewriter {
  THIEdit& field;
  void Value(TData& data, uint16_t) {
    TData text = dtString("changed");
    field.SetText(text, 0);
    data = dtString("rewritten");
  }
};

// What a replacer fired last.
struct ResultText {
  std::string text;
  void Take(TData& data, uint16_t) { text = data.StrValue.str(); }
};

class LentText : public testing::Test {
 protected:
  HeadlessPlatform layer{HeadlessPlatform::Clock::Manual};
  THIMainForm mainForm{layer};
  THIEdit field{layer, mainForm};
  TLink text = linkTo<&THIEdit::Text>(field);
  THIReplace replacer;
  TLink replace = linkTo<&THIReplace::Replace>(replacer);
  ResultText result;

  void SetUp() override {
    field.InitialText = "held";
    field.setUp();
    replacer.out.Result = linkTo<&ResultText::Take>(result);
  }
};

TEST_F(LentText, OnTheWindowThreadTheFieldLendsItsTextAndLeavesTheIncomingValue) {
  LiveRuntime live;
  ASSERT_NE(lentText(text), nullptr);
  EXPECT_EQ(*lentText(text), "held");
  TData incoming = dtInteger(5);
  TTextReads reads(1);
  reads.read(incoming, text);
  EXPECT_EQ(reads[0], "held");
  EXPECT_EQ(incoming.IntValue, 5);
}

TEST_F(LentText, InertRoutinesGiveWhatAnInertPullGives) {
  EXPECT_EQ(lentText(text), nullptr);
  TData incoming = dtInteger(5);
  TTextReads reads(1);
  reads.read(incoming, text);
  EXPECT_EQ(reads[0], "");
  EXPECT_EQ(incoming.IntValue, 5) << "a linked input does not consume, even inert";
}

TEST_F(LentText, AFieldWithoutAControlLendsNothingAndReadsEmpty) {
  LiveRuntime live;
  THIEdit bare{layer, mainForm};
  const TLink bareText = linkTo<&THIEdit::Text>(bare);
  EXPECT_EQ(lentText(bareText), nullptr);
  TData incoming = dtInteger(5);
  TTextReads reads(1);
  reads.read(incoming, bareText);
  EXPECT_EQ(reads[0], "");
  EXPECT_EQ(incoming.IntValue, 5);
}

TEST_F(LentText, OffTheWindowThreadTheTextIsFetchedNotLent) {
  LiveRuntime live;
  std::atomic<bool> done{false};
  bool lent = true;
  std::string read;
  std::thread worker([&] {
    lent = lentText(text) != nullptr;
    TData incoming;
    TTextReads reads(1);
    reads.read(incoming, text);
    read = reads[0];
    done = true;
  });
  EXPECT_TRUE(layer.waitUntil([&] { return done.load(); }, std::chrono::seconds(10)));
  worker.join();
  EXPECT_FALSE(lent);
  EXPECT_EQ(read, "held");
}

TEST_F(LentText, AReadKeepsALentTextAsItStoodWhenALaterPullChangesIt) {
  LiveRuntime live;
  Rewriter rewriter{field};
  TData incoming;
  TTextReads reads(3);
  reads.read(incoming, text);
  reads.read(incoming, linkTo<&Rewriter::Value>(rewriter));
  reads.read(incoming, text);
  EXPECT_EQ(reads[0], "held");
  EXPECT_EQ(reads[1], "rewritten");
  EXPECT_EQ(reads[2], "changed");
}

// A replacer rewriting its record reads Pattern, then Replacement: a lent
// pattern must stand as it was read when the replacement's pull changes the
// field, and a lent replacement, read last, is the text the field holds then.
TEST_F(LentText, AReplacerTakesEachLentTextAsItStoodWhenItWasRead) {
  LiveRuntime live;
  Rewriter rewriter{field};
  replacer.dataIn.Pattern = text;
  replacer.dataIn.Replacement = linkTo<&Rewriter::Value>(rewriter);
  TData row = dtString("<held>");
  callEvent(replace, row);
  EXPECT_EQ(result.text, "<rewritten>");

  replacer.dataIn.Pattern = linkTo<&Rewriter::Value>(rewriter);
  replacer.dataIn.Replacement = text;
  TData other = dtString("<rewritten>");
  callEvent(replace, other);
  EXPECT_EQ(result.text, "<changed>");
}

// With a pattern of its own, a replacer takes the lent replacement where the
// field keeps it, over its own Replacement.
TEST_F(LentText, AReplacerWithItsOwnPatternTakesTheLentReplacement) {
  LiveRuntime live;
  replacer.Pattern = "-";
  replacer.Replacement = "never";
  replacer.dataIn.Replacement = text;
  TData row = dtString("-a-");
  callEvent(replace, row);
  EXPECT_EQ(result.text, "heldaheld");
}

TEST_F(LentText, ReadsFollowTheStringRuleForEveryKindOfInput) {
  LiveRuntime live;
  Source breaks{dtBreak()};
  Source number{dtInteger(7)};
  TData incoming = dtString("first");
  incoming.Next = std::make_shared<const TData>(dtString("second"));
  // More inputs than the reads keep at hand.
  TTextReads reads(6);
  reads.read(incoming, text);
  reads.read(incoming, breaks.link());
  reads.read(incoming, number.link());
  reads.read(incoming, TLink{});
  reads.read(incoming, TLink{});
  reads.read(incoming, text);
  ASSERT_EQ(reads.size(), 6u);
  const std::string expected[] = {"held", "first", "7", "second", "", "held"};
  for (size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i], expected[i]) << i;
  EXPECT_TRUE(incoming.isNull());
}

}  // namespace
