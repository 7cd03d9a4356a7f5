/*
 * Drives the headless backend from the user's side and checks what it records, in which order
 * things happen and at what times. Most tests share a fixture whose RecordingPlatform runs on a
 * manual clock, so time moves only through advance, stall or the loop, and tick times can be
 * compared exactly. Controls come from forms the platform creates, and asHeadless gives the tests
 * the user's actions on them, such as typing and selecting. The teardown and real-clock tests
 * build their own HeadlessPlatform, because they end it, run its loop or measure real waiting.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessCast.h"
#include "platform/headless/HeadlessLabel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/PlatformBehaviour.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/WatchBy.h"

namespace platform::testing {

// Runs the behaviour tests shared between backends against this one. The headless driver factory
// is the single parameter, and driverName makes the test's name from it.
INSTANTIATE_TEST_SUITE_P(Headless, PlatformBehaviour, ::testing::Values(headlessDriverFactory()), driverName);

namespace {

MessageBoxRequest boxSaying(const Bytes& text) {
  MessageBoxRequest request;
  request.text = text;
  return request;
}

using Tick = std::pair<std::string, int64_t>;  // which timer, at what time

// Timers made by a test are locals of its body, so they are gone before the platform and the tick
// list they write to.
class HeadlessTest : public ::testing::Test {
 protected:
  // The handler takes name by value, since the caller's string may be a temporary, but reaches the
  // platform and the list through this. Each tick is noted with the clock as it stands inside the
  // handler, not with the time it fell due.
  std::unique_ptr<Timer> loggingTimer(const std::string& name) {
    auto timer = headless.createTimer();
    timer->setTickHandler([this, name] { ticks.emplace_back(name, headless.nowMs()); });
    return timer;
  }

  RecordingPlatform headless{HeadlessPlatform::Clock::Manual};
  std::vector<Tick> ticks;
};

// ---- Manual clock ---------------------------------------------------------------

TEST_F(HeadlessTest, TicksComeInOrderOfDueTimeAndTiesInOrderOfArming) {
  auto slow = loggingTimer("slow");
  auto fast = loggingTimer("fast");
  slow->start(30);
  fast->start(20);
  // At 60 both timers are due. The slow one was armed for 60 during its tick at 30, the fast one
  // during its tick at 40, so the slow one comes first although it was started first only by
  // chance of this test's order.
  headless.advance(60);
  EXPECT_EQ(ticks, (std::vector<Tick>{{"fast", 20}, {"slow", 30}, {"fast", 40}, {"slow", 60}, {"fast", 60}}));
  EXPECT_EQ(headless.nowMs(), 60);
}

TEST_F(HeadlessTest, MissedPeriodsGiveOneTickAndTheRhythmHolds) {
  auto timer = headless.createTimer();
  timer->setTickHandler([&] {
    ticks.emplace_back("tick", headless.nowMs());
    // The stall moves the clock inside the handler from 10 to 45. The ticks due at 20, 30 and 40
    // melt into one, which waits for the next time the platform handles pending work.
    if (ticks.size() == 1) headless.stall(35);  // busy past the ticks due at 20, 30 and 40
  });
  timer->start(10);
  headless.advance(10);
  EXPECT_EQ(headless.nowMs(), 45);
  // The one late tick comes at 45 without time moving. The next is due at 50, not 55: periods are
  // counted from the first start and not from the late delivery.
  headless.processPending();
  headless.advance(5);
  EXPECT_EQ(ticks, (std::vector<Tick>{{"tick", 10}, {"tick", 45}, {"tick", 50}}));
}

// Every tick takes 25 ms against a period of 10, so a tick is overdue whenever a handler returns.
// An advance that went on for as long as something was due would never come back; it has to stop
// at ticks due after the end of its span.
TEST_F(HeadlessTest, TickHandlerThatStaysBusyLongerThanItsPeriodStillLetsAdvanceEnd) {
  auto timer = headless.createTimer();
  timer->setTickHandler([&] {
    ticks.emplace_back("tick", headless.nowMs());
    headless.stall(25);
  });
  timer->start(10);
  headless.advance(100);
  // The last one fell due at 90, inside the span, and came when the one before had ended.
  EXPECT_EQ(ticks, (std::vector<Tick>{{"tick", 10}, {"tick", 35}, {"tick", 60}, {"tick", 85}, {"tick", 110}}));
}

TEST_F(HeadlessTest, ProcessPendingRunsQueuedRoutinesInOrderWithoutMovingTime) {
  auto timer = loggingTimer("timer");
  timer->start(10);
  std::vector<int> ran;
  headless.post([&] { ran.push_back(1); });
  headless.post([&] { ran.push_back(2); });
  // The timer is due at 10 and the clock stays at 0, so only the two posted routines run, first
  // posted first.
  headless.processPending();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(headless.nowMs(), 0);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(HeadlessTest, TimerRestartedFromItsTickCountsFromThatTick) {
  auto timer = headless.createTimer();
  timer->setTickHandler([&] {
    ticks.emplace_back("tick", headless.nowMs());
    // Starting a running timer anew drops its old rhythm. From the tick at 10 the new period gives
    // 10 + 25 = 35 and then 60, which still belongs to an advance that ends exactly at 60.
    if (ticks.size() == 1) timer->start(25);
  });
  timer->start(10);
  headless.advance(60);
  EXPECT_EQ(ticks, (std::vector<Tick>{{"tick", 10}, {"tick", 35}, {"tick", 60}}));
}

TEST_F(HeadlessTest, TimerFreedInItsOwnTickIsSafe) {
  auto timer = headless.createTimer();
  // The handler destroys the timer that owns it while it runs, so the platform must not touch
  // either once the call returns. The advance to 50 covers four more periods in which a forgotten
  // entry would show.
  timer->setTickHandler([&] { timer.reset(); });
  timer->start(10);
  headless.advance(50);
  EXPECT_EQ(timer, nullptr);
}

TEST_F(HeadlessTest, TimerOutlivingThePlatformNeverTicks) {
  auto platform = std::make_unique<HeadlessPlatform>(HeadlessPlatform::Clock::Manual);
  auto timer = platform->createTimer();
  timer->start(10);
  platform.reset();
  // With its platform gone the timer has no clock to be armed on. A start must leave it inactive,
  // and stop and the destructor must not reach for the freed platform.
  timer->start(10);
  EXPECT_FALSE(timer->active());
  timer->stop();
}

// ---- Scripted boxes -------------------------------------------------------------

TEST_F(HeadlessTest, MessageBoxesAreRecordedWithWhatWasOnScreen) {
  Form* main = headless.createForm();
  MessageBoxRequest notice{"line\r\n", "", 0, MessageIcon::Information, 0, true};
  headless.showApplication("Lootmine DEMO 2.0");
  // No handler is set yet, so the box answers 0 by itself. The main form exists but is still
  // hidden, which the record has to keep.
  EXPECT_EQ(headless.showMessageBox(main, notice), 0);
  main->setVisible(true);
  headless.setMessageBoxHandler([](const MessageBoxRequest&) { return 1; });
  MessageBoxRequest info{"info", "title", 1, MessageIcon::None, 1, false};
  EXPECT_EQ(headless.showMessageBox(nullptr, info), 1);

  ASSERT_EQ(headless.messageBoxes().size(), 2u);
  // Records hold the state at the moment the box opened: the first still says the main form was
  // hidden, although the form has been shown since.
  const MessageBoxRecord& first = headless.messageBoxes()[0];
  EXPECT_EQ(first.request.text, "line\r\n");
  EXPECT_EQ(first.request.icon, MessageIcon::Information);
  EXPECT_TRUE(first.request.owned);
  EXPECT_EQ(first.owner, main);
  EXPECT_FALSE(first.mainFormVisible);
  EXPECT_TRUE(first.applicationShown);
  EXPECT_EQ(first.answer, 0);
  const MessageBoxRecord& second = headless.messageBoxes()[1];
  EXPECT_EQ(second.request.caption, "title");
  EXPECT_EQ(second.request.buttons, 1);
  EXPECT_EQ(second.request.defaultButton, 1);
  EXPECT_EQ(second.owner, nullptr);
  EXPECT_TRUE(second.mainFormVisible);
  EXPECT_EQ(second.answer, 1);
  EXPECT_EQ(headless.applicationCaption(), "Lootmine DEMO 2.0");
}

TEST_F(HeadlessTest, FileDialogsAreRecordedAndCancelledUnlessScripted) {
  Form* main = headless.createForm();
  FileDialogRequest request{"Open Dialog", "*|*.*", ".", ""};
  // Without a handler the dialog counts as cancelled and answers nullopt, yet it is recorded like
  // an answered one.
  EXPECT_EQ(headless.showOpenFileDialog(main, request), std::nullopt);
  headless.setFileDialogHandler([](const FileDialogRequest&) { return std::optional<Bytes>("/base.txt"); });
  EXPECT_EQ(headless.showOpenFileDialog(main, request), "/base.txt");

  ASSERT_EQ(headless.fileDialogs().size(), 2u);
  EXPECT_EQ(headless.fileDialogs()[0].request.filter, "*|*.*");
  EXPECT_EQ(headless.fileDialogs()[0].request.initialDir, ".");
  EXPECT_EQ(headless.fileDialogs()[0].answer, std::nullopt);
  EXPECT_EQ(headless.fileDialogs()[1].answer, "/base.txt");
  EXPECT_EQ(headless.fileDialogs()[1].owner, main);
}

TEST_F(HeadlessTest, BoxesOpenInsideEachOtherCountTheirDepth) {
  std::vector<int> depths;
  headless.setMessageBoxHandler([&](const MessageBoxRequest& request) {
    depths.push_back(headless.modalDepth());
    // Only the outer text opens another box, which ends the nesting at depth 2. The inner box is
    // record 1 because the outer one is recorded before its handler runs.
    if (request.text == "outer") headless.showMessageBox(nullptr, boxSaying("inner"));
    return 0;
  });
  headless.showMessageBox(nullptr, boxSaying("outer"));
  EXPECT_EQ(depths, (std::vector<int>{1, 2}));
  EXPECT_EQ(headless.modalDepth(), 0);
  EXPECT_EQ(headless.messageBoxes()[1].request.text, "inner");
}

TEST_F(HeadlessTest, TooltipSettingsAreRecordedAndATooltipGoesWithItsControl) {
  Form* form = headless.createForm();
  Edit* edit = form->createEdit();
  headless.configureTooltips({"Tahoma", -11, 0, 0, 1}, 500, 5000);
  headless.addTooltip(*edit, "hint");
  ASSERT_TRUE(headless.tooltipSettings());
  EXPECT_EQ(headless.tooltipSettings()->font.name, "Tahoma");
  EXPECT_EQ(headless.tooltipSettings()->showAfterMs, 500);
  EXPECT_EQ(headless.tooltipSettings()->showForMs, 5000);
  EXPECT_EQ(headless.tooltipCount(), 1u);
  // Destroying the control must take its tooltip along, or the platform would keep an entry for a
  // freed control.
  edit->destroy();
  EXPECT_EQ(headless.tooltipCount(), 0u);
}

// ---- Controls -------------------------------------------------------------------

TEST_F(HeadlessTest, LabelTakesTheHeadlessTextMetricPlusOnePixel) {
  struct Case {
    int fontHeight;
    Bytes text;
    Rect size;
  };
  // Each character is as wide as the font's metric says, plus one pixel for the whole label. "0Kb"
  // at -11 gives 3 * 6 + 1 = 19 by 13 + 1 = 14; a height of 0 measures the same, and an empty text
  // keeps one pixel of width and the full height.
  const std::vector<Case> cases = {
      {-11, "0Kb", {0, 0, 3 * 6 + 1, 13 + 1}},  // 8 points at 96 dpi
      {0, "0Kb", {0, 0, 3 * 6 + 1, 13 + 1}},
      {-16, "ab", {0, 0, 2 * 8 + 1, 20 + 1}},
      {-11, "", {0, 0, 1, 13 + 1}},
  };
  Form* form = headless.createForm();
  for (const Case& c : cases) {
    Label* label = form->createLabel();
    label->setFont({"Arial", c.fontHeight, 0, 0, 1});
    label->setText(c.text);
    EXPECT_EQ(label->geometry(), c.size) << c.fontHeight << " '" << c.text << "'";
  }
}

TEST_F(HeadlessTest, LabelExtentSaturatesForAbsurdFonts) {
  // The positive counterpart of INT_MIN does not fit an int, and neither does a thousand
  // characters of such a font. Both sides have to stop at a positive limit instead of wrapping to
  // a negative size.
  Rect extent = HeadlessLabel::textExtent(Bytes(1000, 'x'), {"Arial", INT_MIN, 0, 0, 1});
  EXPECT_GT(extent.width, 0);
  EXPECT_GT(extent.height, 0);
}

TEST_F(HeadlessTest, TypingReportsEachPrefixAndTypingNothingEmptiesTheField) {
  HeadlessEdit& edit = asHeadless(*headless.createForm()->createEdit());
  edit.setText("old");
  std::vector<Bytes> reports;
  WatchBy watch{[&](std::string_view text) { reports.emplace_back(text); }};
  edit.setWatcher(&watch);
  // Typing replaces the whole field, so "old" is no part of the first report. Typing an empty text
  // gives one report, of the emptied field.
  edit.type("abc");
  edit.type("");
  EXPECT_EQ(reports, (std::vector<Bytes>{"a", "ab", "abc", ""}));
  EXPECT_EQ(edit.caretPosition(), 0);
}

// The watcher that runs goes on to the end of its report, also when a report
// inside it (a text set by the watcher) replaces it once more; the one set
// last takes the next report.
TEST_F(HeadlessTest, AWatcherMayReplaceItselfInsideItsReport) {
  HeadlessEdit& edit = asHeadless(*headless.createForm()->createEdit());
  std::vector<Bytes> reports;
  WatchBy last{[&](std::string_view) { reports.push_back("last " + Bytes(edit.text())); }};
  WatchBy inner{[&, name = Bytes("inner ")](std::string_view) {
    edit.setWatcher(&last);
    reports.push_back(name + Bytes(edit.text()));
  }};
  WatchBy first{[&, name = Bytes("first ")](std::string_view) {
    edit.setWatcher(&inner);
    edit.setText("nested");
    reports.push_back(name + Bytes(edit.text()));  // its own capture, after both replacements
  }};
  edit.setWatcher(&first);
  // This one call runs first and, nested in it, inner, so inner reports before first does. Both
  // then read "nested", the text set last. The second setText reaches only last, and after the
  // watcher is removed "3" is reported to nobody.
  edit.setText("1");
  edit.setText("2");
  edit.setWatcher(nullptr);
  edit.setText("3");
  EXPECT_EQ(reports, (std::vector<Bytes>{"inner nested", "first nested", "last 2"}));
}

TEST_F(HeadlessTest, SetTextKeepsTheCaretWithinTheText) {
  HeadlessEdit& edit = asHeadless(*headless.createForm()->createEdit());
  edit.type("abcdef");
  // The caret stood at 6 after the typing; the shorter text pulls it back to its end at 2.
  edit.setText("ab");
  EXPECT_EQ(edit.caretPosition(), 2);
}

TEST_F(HeadlessTest, FocusGoesOnlyToReachableControlsAndLeavesOneThatIsHidden) {
  HeadlessForm& form = asHeadless(*headless.createForm());
  Label* label = form.createLabel();
  Edit* first = form.createEdit();
  Edit* second = form.createEdit();
  for (Control* control : form.controls()) control->setVisible(true);

  // A label cannot take the focus, even when it is visible and asked directly.
  label->setFocus();
  EXPECT_FALSE(label->hasFocus());
  EXPECT_EQ(form.pressTab(false), nullptr);  // navigation is off: Tab moves nothing
  form.enableFocusNavigation();
  EXPECT_EQ(form.pressTab(true), second);  // from nothing, Shift+Tab takes the last
  second->setVisible(false);
  EXPECT_FALSE(second->hasFocus());
  EXPECT_EQ(form.pressTab(false), first);
  // The label is no stop for Tab, the second edit is hidden and the first now disabled, so the
  // search has to end with nothing instead of going round for ever.
  first->setEnabled(false);
  EXPECT_EQ(form.pressTab(false), nullptr);  // nothing is left to take it
}

TEST_F(HeadlessTest, SelectingOutsideTheLinesClearsTheSelection) {
  HeadlessListBox* list = &asHeadless(*headless.createForm()->createListBox());
  list->setLines({"a", "b"});
  list->select(1);
  EXPECT_EQ(list->selectedIndex(), 1);
  list->select(2);
  EXPECT_EQ(list->selectedIndex(), -1);
  list->select(0);
  // New lines clear the selection even though index 0 would still exist among them.
  list->setLines({"c"});
  EXPECT_EQ(list->selectedIndex(), -1);
}

TEST_F(HeadlessTest, AddedLinesOfEverySizeReadBackAcrossTheStoreBlocks) {
  HeadlessListBox* list = &asHeadless(*headless.createForm()->createListBox());
  list->setLines({"head"});
  std::vector<std::string> expected{"head"};
  // Sizes around and past a block's room, empty lines among them.
  for (int i = 0; i < 3000; ++i) {
    // Since 7 and 300 share no factor, the lengths run through all of 0 to 299 in every 300 lines:
    // 0, 7, 14 and so on, then 1 at i = 43. The letter changes with each line, so bytes taken from
    // a neighbour would show.
    const std::string line(static_cast<size_t>(i * 7 % 300), static_cast<char>('a' + i % 26));
    list->addLine(line);
    expected.push_back(line);
  }
  EXPECT_EQ(list->lines(), expected);
}

// ---- Teardown -------------------------------------------------------------------

TEST(HeadlessTeardown, DestructorTellsEveryElementWhenNoLoopRan) {
  int gone = 0;
  {
    HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
    Form* form = headless.createForm();
    form->setDestroyedHandler([&] { ++gone; });
    form->createButton()->setDestroyedHandler([&] { ++gone; });
  }
  // The form and its button each report once, from the destructor alone.
  EXPECT_EQ(gone, 2);
}

TEST(HeadlessTeardown, FormFreedByItsElementTellsOnlyItsControls) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  Form* form = headless.createForm();
  Form* other = headless.createForm();
  int formGone = 0, buttonGone = 0;
  form->setDestroyedHandler([&] { ++formGone; });
  Button* button = form->createButton();
  button->setDestroyedHandler([&] { ++buttonGone; });
  headless.addTooltip(*button, "hint");
  // Freeing the form directly does not call its own handler, as the caller already knows, but its
  // button is told. The tooltip on the button goes too, and the other form stays listed.
  form->destroy();
  EXPECT_EQ(formGone, 0);
  EXPECT_EQ(buttonGone, 1);
  EXPECT_EQ(headless.forms(), std::vector<Form*>{other});
  EXPECT_EQ(headless.tooltipCount(), 0u);
}

TEST(HeadlessTeardown, QuitBeforeTheLoopEndsItAtOnce) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  auto timer = headless.createTimer();
  timer->start(10);
  headless.createForm();
  // The quit must be remembered until runLoop starts. The timer is armed and nothing would quit
  // later, so a loop that missed it would not return. Afterwards post answers false, as no loop is
  // left to run the routine.
  headless.quit();
  headless.runLoop();
  EXPECT_TRUE(headless.loopEnded());
  EXPECT_TRUE(headless.forms().empty());
  EXPECT_FALSE(headless.post([] {}));
}

TEST(HeadlessTeardown, ManualLoopRunsTicksUntilOneOfThemQuits) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  auto timer = headless.createTimer();
  int count = 0;
  timer->setTickHandler([&] {
    if (++count == 1000) headless.quit();
  });
  timer->start(6000);
  // With the manual clock the loop moves time on to the ticks: 1000 periods of 6000 ms make
  // 6,000,000 ms. No tick may follow the one that quits, or the count would pass 1000.
  headless.runLoop();
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(headless.nowMs(), 6'000'000);
}

TEST(HeadlessRealClock, LoopSleepsUntilEachTickIsDue) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Real);
  auto timer = headless.createTimer();
  std::vector<int64_t> at;
  timer->setTickHandler([&] {
    at.push_back(headless.nowMs());
    if (at.size() == 3) headless.quit();
  });
  timer->start(20);
  headless.runLoop();
  ASSERT_EQ(at.size(), 3u);
  // Only lower bounds are checked. A loaded machine may deliver a tick late, but none may come
  // before its due time of 20, 40 or 60.
  EXPECT_GE(at[0], 20);
  EXPECT_GE(at[2], 60);
}

TEST(HeadlessRealClock, WaitUntilGivesUpAfterItsTimeout) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Real);
  EXPECT_FALSE(headless.waitUntil([] { return false; }, std::chrono::milliseconds(20)));
  bool ran = false;
  headless.post([&] { ran = true; });
  // The posted routine can run only if waitUntil handles pending work while it waits, as no loop
  // is running here.
  EXPECT_TRUE(headless.waitUntil([&] { return ran; }, std::chrono::milliseconds(1000)));
}

TEST(HeadlessPlatformFacts, ScreenHas96DotsPerInchAndEmptyRoutinesAreNoFault) {
  HeadlessPlatform headless(HeadlessPlatform::Clock::Manual);
  EXPECT_EQ(headless.screenDpi(), 96);
  // An empty routine counts as carried out. Calling an empty std::function would throw, so it must
  // be passed over, both here and when the posted one comes up in processPending.
  EXPECT_TRUE(headless.synchronise({}));
  EXPECT_TRUE(headless.post({}));
  headless.processPending();
}

}  // namespace
}  // namespace platform::testing
