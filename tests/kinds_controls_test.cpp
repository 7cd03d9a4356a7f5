// Edit field, label, button and list box on the headless layer.

#include <gtest/gtest.h>

#include <memory>

#include "elements/hiButton.h"
#include "elements/hiEdit.h"
#include "elements/hiLabel.h"
#include "elements/hiListBox.h"
#include "elements/hiMainForm.h"
#include "platform/headless/HeadlessCast.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;
using platform::HeadlessPlatform;

namespace {

using Order = std::vector<std::string>;

// Checks how the edit field, label, button and list box kinds carry data between their links and
// the headless controls. A test sets properties and links first, then calls setUp, and only then
// reaches the control, whose typing and clicking the headless layer can simulate. The shared log
// records what the outputs deliver, so both the values and their order relative to the call can be
// compared.
class ControlsTest : public ::testing::Test {
 protected:
  // The main form is built on the layer, so the layer comes first and is destroyed last; log and
  // changed depend on each other in the same way.
  HeadlessPlatform layer{HeadlessPlatform::Clock::Manual};
  THIMainForm mainForm{layer};
  LiveRuntime live;  // live during set-up too, so nothing is hidden by the inert routines
  EventLog log;
  Probe changed{log, "changed"};

  // Fields' change reports, with the text as it stood.
  std::vector<std::string> reportedTexts() const {
    std::vector<std::string> texts;
    for (const TData& value : log.values) texts.push_back(value.StrValue.str());
    return texts;
  }
};

TEST_F(ControlsTest, TheInitialTextReportsNoChange) {
  THIEdit edit{layer, mainForm};
  edit.InitialText = "6000";
  // Linked before setUp, so that a report fired while the initial text is being put in would show
  // up in the log.
  edit.out.Changed = changed.link();
  edit.setUp();
  EXPECT_EQ(edit.edit()->text(), "6000");
  EXPECT_TRUE(log.order.empty());
}

// Setting a text counts as a change even if nothing differs: four calls, two of which repeat the
// text already there, give four reports. Each "changed" stands before its "returned", so the
// output is direct. Null empties the field and reports "".
TEST_F(ControlsTest, EverySetTextFiresChangedExactlyOnceBeforeReturningAlsoForTheSameText) {
  THIEdit edit{layer, mainForm};
  edit.InitialText = "same";
  edit.out.Changed = changed.link();
  edit.setUp();
  Caller<&THIEdit::SetText, THIEdit> caller{edit, log};

  caller.fire(dtString("same"));
  caller.fire(dtString("http://host/?aion=npc_info&id=1"));
  caller.fire(dtString("http://host/?aion=npc_info&id=1"));
  caller.fire(dtNull());

  EXPECT_EQ(log.order,
            (Order{"changed", "returned", "changed", "returned", "changed", "returned", "changed", "returned"}));
  EXPECT_EQ(reportedTexts(), (std::vector<std::string>{"same", "http://host/?aion=npc_info&id=1",
                                                       "http://host/?aion=npc_info&id=1", ""}));
}

// A text too long to lie in the value goes out in a buffer; the report
// already fired keeps its text when the field takes the next one.
TEST_F(ControlsTest, ChangedKeepsALongTextWhenTheFieldTakesAnother) {
  THIEdit edit{layer, mainForm};
  edit.out.Changed = changed.link();
  edit.setUp();
  const std::string first(100, 'a'), second(100, 'b');
  TData value = dtString(first);
  edit.SetText(value, 0);
  value = dtString(second);
  edit.SetText(value, 0);
  // Compared only after the second SetText, so a report that merely pointed at the field's buffer
  // would now read as 'b's.
  EXPECT_EQ(reportedTexts(), (std::vector<std::string>{first, second}));
}

TEST_F(ControlsTest, ChangedSeesTheNewTextThroughTheDataOutput) {
  THIEdit edit{layer, mainForm};
  edit.setUp();
  std::string seen;
  // Reads the field back from inside its own Changed output, so the new text must already be in
  // place before the output fires. The integer 253653 arrives as its decimal text.
  Action readBack{[&](TData&) {
    TData text;
    edit.Text(text, 0);
    seen = text.StrValue;
  }};
  edit.out.Changed = readBack.link();
  TData value = dtInteger(253653);
  edit.SetText(value, 0);
  EXPECT_EQ(seen, "253653");
}

TEST_F(ControlsTest, TypingFiresChangedForEveryReport) {
  THIEdit edit{layer, mainForm};
  edit.out.Changed = changed.link();
  edit.setUp();
  platform::asHeadless(*edit.edit()).type("12");
  // One report for each character typed, each with the whole text so far.
  EXPECT_EQ(reportedTexts(), (std::vector<std::string>{"1", "12"}));
}

// Typing "ab" leaves the caret at 2. The longer text must neither send it back to 0 nor push it to
// the end at 6.
TEST_F(ControlsTest, SetTextKeepsTheCaret) {
  THIEdit edit{layer, mainForm};
  edit.setUp();
  platform::asHeadless(*edit.edit()).type("ab");
  TData longer = dtString("abcdef");
  edit.SetText(longer, 0);
  EXPECT_EQ(edit.edit()->caretPosition(), 2);
}

// A linked Text input is pulled and the incoming value stays as it was. Once the link is removed,
// the incoming value supplies the text and is left null.
TEST_F(ControlsTest, SetTextReadsByTheStringRule) {
  Source source{dtString("pulled")};
  THIEdit edit{layer, mainForm};
  edit.dataIn.Text = source.link();
  edit.setUp();
  TData incoming = dtString("left alone");
  edit.SetText(incoming, 0);
  EXPECT_EQ(edit.edit()->text(), "pulled");
  EXPECT_EQ(incoming.StrValue, "left alone");

  edit.dataIn.Text = TLink{};
  edit.SetText(incoming, 0);
  EXPECT_EQ(edit.edit()->text(), "left alone");
  EXPECT_TRUE(incoming.isNull());  // consumed
}

// An unlinked Text takes the incoming value itself: what is left of the
// record and what the field shows must be what the rule gives.
TEST_F(ControlsTest, SetTextLeavesTheIncomingValueAsTheStringRuleDoes) {
  // Takes the value by copy and hangs a second record behind it, to show what becomes of Next when
  // the first value is consumed.
  auto withNext = [](TData value) {
    value.Next = std::make_shared<const TData>(dtString("next"));
    return value;
  };
  THIEdit edit{layer, mainForm};
  edit.setUp();
  for (const TData& given : {withNext(dtString("cell")), withNext(dtNull()), withNext(dtInteger(7)), dtString("")}) {
    // Both the rule and SetText change the record they read, so each gets its own copy of the
    // given value. readString with an empty link supplies the expected text and the expected
    // remains.
    TData byRule = given;
    const TText expected = readString(byRule, TLink{});
    TData incoming = given;
    edit.SetText(incoming, 0);
    EXPECT_EQ(edit.edit()->text(), expected.str());
    EXPECT_EQ(incoming.Tag, byRule.Tag);
    EXPECT_EQ(incoming.StrValue, byRule.StrValue);
    EXPECT_EQ(incoming.Next, byRule.Next);
  }
}

TEST_F(ControlsTest, TextGivesTheCurrentTextAsAString) {
  THIEdit edit{layer, mainForm};
  edit.InitialText = "0.001";
  edit.setUp();
  TData value;
  edit.Text(value, 0);
  // A text that looks like a number is still handed out as a string, so "0.001" keeps its exact
  // spelling.
  EXPECT_EQ(value.kind(), data_str);
  EXPECT_EQ(value.StrValue, "0.001");
}

// After the caption, each SetText replaces the whole text: the ampersand stays an ordinary
// character, -12 becomes "-12" and null clears the label.
TEST_F(ControlsTest, LabelShowsItsCaptionThenEachTextItIsGiven) {
  THILabel label{layer, mainForm};
  label.Caption = "0Kb \xd2\xf0\xe0\xf4\xe8\xea\xe0";  // "0Kb Трафика"
  label.setUp();
  EXPECT_EQ(label.label()->text(), label.Caption);

  TData amp = dtString("Tom & Jerry");
  label.SetText(amp, 0);
  EXPECT_EQ(label.label()->text(), "Tom & Jerry");
  TData number = dtInteger(-12);
  label.SetText(number, 0);
  EXPECT_EQ(label.label()->text(), "-12");
  TData none;
  label.SetText(none, 0);
  EXPECT_EQ(label.label()->text(), "");
}

TEST_F(ControlsTest, ButtonFiresClickedDirectWithACopyOfItsData) {
  THIButton button{layer, mainForm};
  button.Caption = "INFO";
  button.Data = dtString("data");
  // Consumes the value it is handed, so if the button passed its own Data instead of a copy, the
  // second click would have nothing left to send.
  Action takeAway{[&](TData& value) {
    log.note("clicked " + value.StrValue);
    ::consume(value);
  }};
  button.out.Clicked = takeAway.link();
  button.setUp();
  EXPECT_EQ(button.button()->caption(), "INFO");

  platform::asHeadless(*button.button()).click();
  platform::asHeadless(*button.button()).click();

  EXPECT_EQ(log.order, (Order{"clicked data", "clicked data"}));
  EXPECT_EQ(button.Data.StrValue, "data");
}

// A button whose Data was never set still fires on a click, and the output then carries null.
TEST_F(ControlsTest, ButtonWithNullDataClicksWithNull) {
  THIButton button{layer, mainForm};
  Probe clicked{log, "clicked"};
  button.out.Clicked = clicked.link();
  button.setUp();
  platform::asHeadless(*button.button()).click();
  ASSERT_EQ(log.values.size(), 1u);
  EXPECT_TRUE(log.values[0].isNull());
}

// Strings fills the list in setUp and each Add appends one line. The number 7 is added as text,
// and a null value adds an empty line instead of being skipped.
TEST_F(ControlsTest, ListBoxStartsWithItsStringsAndAddsLastLinesUnselected) {
  THIListBox list{layer, mainForm};
  list.Strings = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";
  list.setUp();
  // The double space is deliberate input: lines must be stored without any trimming or squeezing.
  TData tuple = dtString("(253653, 512, 1,  3, 0.5),");
  list.Add(tuple, 0);
  TData number = dtInteger(7);
  list.Add(number, 0);
  TData empty;
  list.Add(empty, 0);

  EXPECT_EQ(list.lines(), (std::vector<std::string>{"INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES",
                                                    "(253653, 512, 1,  3, 0.5),", "7", ""}));
  // An index of -1 means no line is selected, even after three additions.
  EXPECT_EQ(list.listBox()->selectedIndex(), -1);
}

// "\r\n" and a lone "\r" end a line, but a lone "\n" does not, so "c\nd" stays one line. The final
// "\r\n" closes the last line without starting an empty one after it.
TEST_F(ControlsTest, ListBoxSplitsItsStringsAtCrOrCrLf) {
  THIListBox list{layer, mainForm};
  list.Strings = "a\r\nb\rc\nd\r\n";
  list.setUp();
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"a", "b", "c\nd"}));
}

// As with the edit field, a linked Text input wins over the incoming value.
TEST_F(ControlsTest, ListBoxAddTakesItsLinkedText) {
  Source source{dtString("pulled")};
  THIListBox list{layer, mainForm};
  list.dataIn.Text = source.link();
  list.setUp();
  TData incoming = dtString("ignored");
  list.Add(incoming, 0);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"pulled"}));
}

}  // namespace
