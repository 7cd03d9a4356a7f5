/*
 * Checks a window backend from the outside, through a driver that plays the user, moves time on
 * and ends the loop. Each test gets a new driver from the suite's parameter and a visible form,
 * creates its controls on that form, and compares what handlers, watchers and getters report. The
 * test's own thread is the user-interface thread, so queued routines and ticks arrive only while
 * the test pumps or ends the loop. Tests with a worker thread therefore have to do one of these
 * before they can expect a waiting worker to come back.
 */
#include "tests/support/PlatformBehaviour.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace platform::testing {

using namespace std::chrono_literals;

// The driver has to exist first, since the platform is reached through it and the form through the
// platform. Both are plain pointers that the fixture never deletes.
void PlatformBehaviour::SetUp() {
  driver = GetParam().make();
  platform = &driver->platform();
  form = platform->createForm();
  form->setGeometry({0, 0, 416, 403});
  form->setVisible(true);
}

// platform and form keep their old values here, so nothing may use them once the driver is gone.
void PlatformBehaviour::TearDown() { driver.reset(); }

// With 3 expected, an exact driver must count 3 while a real-time one may count 2 to 4, because a
// tick close to the end of the span can fall on either side of it.
void PlatformBehaviour::expectTicks(int counted, int expected) const {
  if (driver->exactTiming()) {
    EXPECT_EQ(counted, expected);
  } else {
    EXPECT_GE(counted, expected - 1);
    EXPECT_LE(counted, expected + 1);
  }
}

std::string driverName(const ::testing::TestParamInfo<PlatformDriverFactory>& info) { return info.param.name; }

namespace {

// Every text an edit reports, in order; each the one the edit then holds.
struct ChangeLog final : EditWatcher {
  std::vector<Bytes> texts;
  Edit* watched = nullptr;
  // watched is set before the watcher is registered, so that textChanged has an edit to compare
  // with from the first report on.
  void watch(Edit& edit) {
    watched = &edit;
    edit.setWatcher(this);
  }
  // The edit must already hold the new text when it reports, so that a watcher may read text() as
  // well as the argument. The log keeps its own copy, as the view need not outlast the call.
  void textChanged(std::string_view text) override {
    EXPECT_EQ(text, watched->text());
    texts.emplace_back(text);
  }
};

// The tick handler holds this, so a counter must stay where it was built. timer is declared after
// ticks and is therefore destroyed first, while the count it adds to still exists.
struct TickCounter {
  int ticks = 0;
  std::unique_ptr<Timer> timer;
  explicit TickCounter(Platform& platform) : timer(platform.createTimer()) {
    timer->setTickHandler([this] { ++ticks; });
  }
};

}  // namespace

// ---- Edit ---------------------------------------------------------------------

TEST_P(PlatformBehaviour, EditReportsEachSetTextOnceBeforeReturningAlsoForTheSameText) {
  Edit* edit = form->createEdit();
  ChangeLog log;
  log.watch(*edit);

  edit->setText("6000");
  EXPECT_EQ(log.texts, std::vector<Bytes>{"6000"});
  // Setting an equal text is the case at stake: a backend that skips unchanged text would leave
  // two entries in the log, not three.
  edit->setText("6000");
  edit->setText("");
  EXPECT_EQ(log.texts, (std::vector<Bytes>{"6000", "6000", ""}));
}

TEST_P(PlatformBehaviour, EditTypingReportsOncePerCharacterAndEndsWithTheTypedText) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  edit->setText("6000");
  ChangeLog log;
  log.watch(*edit);

  driver->type(*edit, "25");
  // Typing replaces the 6000 set before, and that replacement must not add a report of its own:
  // two characters, two reports.
  ASSERT_EQ(log.texts.size(), 2u);
  EXPECT_EQ(log.texts.back(), "25");
  EXPECT_EQ(edit->text(), "25");

  driver->type(*edit, "7");
  // The log runs on, so one more character makes three, and the second round of typing again
  // replaces what was there.
  EXPECT_EQ(log.texts.size(), 3u);
  EXPECT_EQ(edit->text(), "7");
}

TEST_P(PlatformBehaviour, EditHoldsEveryTextByteForByteWithoutTruncation) {
  Edit* edit = form->createEdit();
  Bytes everyByte;
  // Gives the 255 values from 1 to 255, zero left out. The counter is an int because an eight-bit
  // one could never reach 256 and the loop would not end.
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::vector<Bytes> texts = {
      "a&b",
      "\xea\xee\xed\xe5\xf6 \xef\xe5\xf0\xe5\xe1\xee\xf0\xe0",  // "конец перебора"
      everyByte,
      Bytes(40000, 'x'),
  };
  for (const Bytes& text : texts) {
    edit->setText(text);
    EXPECT_EQ(edit->text(), text) << "length " << text.size();
  }
}

// Each length up to past the short ones, set after a shorter and after a
// longer text; every byte differs from the one before it at its place, so
// that a byte left over shows.
TEST_P(PlatformBehaviour, EditHoldsEachTextWhateverTheLengthOfTheOneBefore) {
  Edit* edit = form->createEdit();
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 40; ++length) lengths.push_back(length);
  // The test reads 40 and the body then sees 39, so the way down starts one below the peak. The
  // lengths run 0 to 40 and 39 to 0, 81 in all, each one character away from its neighbour.
  for (size_t length = 40; length-- > 0;) lengths.push_back(length);
  for (size_t set = 0; set < lengths.size(); ++set) {
    Bytes text(lengths[set], ' ');
    // Adding set shifts the letters by one from text to text: set 5 starts with f, set 6 with g,
    // so the same place never holds the same letter twice in a row.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (set + i) % 26);
    edit->setText(text);
    EXPECT_EQ(edit->text(), text) << "length " << text.size() << " after " << (set ? lengths[set - 1] : 0);
  }
}

// The text set may lie in the edit itself, as text() gives it.
TEST_P(PlatformBehaviour, EditTakesAPartOfItsOwnText) {
  Edit* edit = form->createEdit();
  for (size_t length : {10, 100}) {
    Bytes text(length, ' ');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    edit->setText(text);
    // The source begins one character after the place the result must begin. Freeing or
    // overwriting the old text before it is read would show: abcdefghij has to become bcdefghij.
    edit->setText(edit->text().substr(1));
    EXPECT_EQ(edit->text(), text.substr(1)) << "length " << length;
    // Now the whole text onto itself, where clearing the edit before copying would leave nothing
    // to copy.
    edit->setText(edit->text());
    EXPECT_EQ(edit->text(), text.substr(1)) << "length " << length;
  }
}

TEST_P(PlatformBehaviour, EditSetTextKeepsTheCaretPosition) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  driver->type(*edit, "abc");
  ASSERT_EQ(edit->caretPosition(), 3);

  // The new text is longer than three characters, so position 3 still exists, and a caret that
  // jumps to the start or to the end fails the check.
  edit->setText("http://host/?id=1");
  EXPECT_EQ(edit->caretPosition(), 3);
}

TEST_P(PlatformBehaviour, DisabledEditTakesNoTyping) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  edit->setText("0.001");
  edit->setEnabled(false);
  // The log is attached after the text has been set, so it can only hold reports that the typing
  // caused.
  ChangeLog log;
  log.watch(*edit);

  driver->type(*edit, "5");
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(edit->text(), "0.001");
}

// ---- Label ----------------------------------------------------------------------

TEST_P(PlatformBehaviour, LabelShowsPlainTextAndSizesItselfToIt) {
  Label* label = form->createLabel();
  label->setFont({"Arial", -11, 0, 0, 1});
  label->setGeometry({305, 10, 75, 14});
  label->setVisible(true);

  label->setText("0Kb");
  Rect shortText = label->geometry();
  label->setText("a & b, a much longer page title than the first text");
  Rect longText = label->geometry();
  label->setText("");
  Rect noText = label->geometry();

  EXPECT_EQ(label->text(), "");
  // The position from setGeometry must survive the sizing; only the extent follows the text. Sizes
  // are compared with each other and not with fixed numbers, because font metrics differ between
  // backends.
  EXPECT_EQ(shortText.left, 305);
  EXPECT_EQ(shortText.top, 10);
  EXPECT_GT(shortText.width, 1);
  EXPECT_GT(shortText.height, 1);
  EXPECT_GT(longText.width, shortText.width);
  EXPECT_EQ(longText.height, shortText.height);
  EXPECT_LT(noText.width, shortText.width);
}

TEST_P(PlatformBehaviour, LabelKeepsAmpersandAndMarkupAsText) {
  Label* label = form->createLabel();
  // Toolkits may read an ampersand as a shortcut mark and tags as rich text; here both must come
  // back unchanged.
  for (const Bytes& text : {Bytes("Fish & Chips"), Bytes("<b>bold</b>"), Bytes("&&x")}) {
    label->setText(text);
    EXPECT_EQ(label->text(), text);
  }
}

// ---- List box -------------------------------------------------------------------

TEST_P(PlatformBehaviour, ListAppendsLastLinesWithoutTouchingTheSelection) {
  ListBox* list = form->createListBox();
  list->setVisible(true);
  list->setLines({"INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES"});
  list->addLine("(1, 2, 1, 1, 0.5),");
  EXPECT_EQ(list->selectedIndex(), -1);

  // A line is selected before the next append, so an append that cleared the selection or moved it
  // to the new line would show.
  driver->selectLine(*list, 0);
  list->addLine("(1, 3, 1, 1, 0.25),");
  EXPECT_EQ(list->selectedIndex(), 0);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->lines().back(), "(1, 3, 1, 1, 0.25),");
}

// Lines of every length, empty ones, zero bytes and one longer than any
// block a layer might keep lines in come back as they went in.
TEST_P(PlatformBehaviour, ListKeepsTheBytesOfEveryLine) {
  ListBox* list = form->createListBox();
  // The explicit length 3 keeps the zero byte and the b after it; built from the literal alone,
  // the string would end after the a.
  std::vector<Bytes> expected = {"", std::string("a\0b", 3), std::string(70000, 'x'), ""};
  for (size_t size = 0; size < 3000; ++size)
    expected.push_back(std::string(size % 97, static_cast<char>('0' + size % 10)));
  for (const Bytes& line : expected) list->addLine(line);
  EXPECT_EQ(list->count(), static_cast<int>(expected.size()));
  EXPECT_EQ(list->lines(), expected);
  // Skips the empty line and the one with the zero byte, so the answer starts at the 70000
  // characters.
  EXPECT_EQ(list->linesFrom(2), std::vector<Bytes>(expected.begin() + 2, expected.end()));
  // Replacing must drop all of the earlier lines, and the next append must follow the new last
  // line.
  list->setLines({"a"});
  list->addLine("b");
  EXPECT_EQ(list->lines(), (std::vector<Bytes>{"a", "b"}));
}

// ---- Button ---------------------------------------------------------------------

TEST_P(PlatformBehaviour, ButtonReportsEachClickAndADisabledOneNone) {
  Button* button = form->createButton();
  button->setVisible(true);
  button->setCaption("INFO");
  int clicks = 0;
  button->setClickedHandler([&] { ++clicks; });

  driver->click(*button);
  driver->click(*button);
  button->setEnabled(false);
  driver->click(*button);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button->caption(), "INFO");
}

// ---- Focus ----------------------------------------------------------------------

TEST_P(PlatformBehaviour, TabMovesFocusInCreationOrderOverReachableControls) {
  ListBox* list = form->createListBox();
  Label* label = form->createLabel();
  Edit* hidden = form->createEdit();
  Edit* edit = form->createEdit();
  Button* disabled = form->createButton();
  Button* button = form->createButton();
  for (Control* control : driver->controls(*form)) control->setVisible(control != hidden);
  disabled->setEnabled(false);
  form->enableFocusNavigation();
  list->setFocus();
  (void)label;

  std::vector<Control*> forwards;
  for (int step = 0; step < 3; ++step) forwards.push_back(driver->tab(*form, false));
  // From the list, Tab passes over the label and the hidden edit to the visible edit, passes over
  // the disabled button to the enabled one, and then wraps round to the list. Three steps thus
  // make one full round, and the backward round below starts from the list again.
  EXPECT_EQ(forwards, (std::vector<Control*>{edit, button, list}));
  EXPECT_TRUE(list->hasFocus());

  std::vector<Control*> backwards;
  for (int step = 0; step < 3; ++step) backwards.push_back(driver->tab(*form, true));
  EXPECT_EQ(backwards, (std::vector<Control*>{button, edit, list}));
  EXPECT_FALSE(edit->hasFocus());
}

// ---- Timers ---------------------------------------------------------------------

TEST_P(PlatformBehaviour, TimerTicksOncePerPeriod) {
  TickCounter counter(*platform);
  counter.timer->start(50);
  // Ticks fall due at 50, 100 and 150 ms; stopping at 175 keeps the check 25 ms away from both the
  // third tick and the fourth.
  driver->pump(175ms);
  expectTicks(counter.ticks, 3);
  EXPECT_TRUE(counter.timer->active());
}

TEST_P(PlatformBehaviour, TicksFallingDueWhileBusyArriveAsOne) {
  TickCounter counter(*platform);
  // Takes the place of the counter's own handler and so has to do the counting itself.
  counter.timer->setTickHandler([&] {
    if (++counter.ticks == 1) driver->stayBusy(110ms);  // five periods pass
  });
  counter.timer->start(20);
  ASSERT_TRUE(driver->pumpUntil([&] { return counter.ticks == 1; }, 2s));
  driver->pump(5ms);
  // The first tick comes at 20 ms and the stall lasts until about 130, past the periods at 40, 60,
  // 80, 100 and 120. Delivered singly they would bring the count to 6; as one they bring it to 2,
  // and a third is allowed for a period that falls due during the last 5 ms.
  EXPECT_GE(counter.ticks, 2);
  EXPECT_LE(counter.ticks, 3);
}

TEST_P(PlatformBehaviour, ZeroPeriodRunsAtTheShortestPeriod) {
  TickCounter counter(*platform);
  counter.timer->start(0);
  driver->pump(105ms);
  if (driver->exactTiming()) {
    // Ten ticks in 105 ms mean a shortest period of 10 ms, the last of them at 100. The wide range
    // below leaves room for coarse timers in real time.
    EXPECT_EQ(counter.ticks, 10);
  } else {
    EXPECT_GE(counter.ticks, 3);
    EXPECT_LE(counter.ticks, 11);
  }
}

TEST_P(PlatformBehaviour, NegativePeriodDoesNotTickWithinTheSpan) {
  TickCounter counter(*platform);
  counter.timer->start(-1);
  driver->pump(300ms);
  EXPECT_EQ(counter.ticks, 0);
  // The timer counts as running although no tick has come; silence is required for the 300 ms
  // pumped here and for no longer.
  EXPECT_TRUE(counter.timer->active());
}

TEST_P(PlatformBehaviour, StartArmsTheTimerAfresh) {
  TickCounter counter(*platform);
  counter.timer->start(300);
  driver->pump(180ms);
  // The first start would tick at 300 ms. Restarted at 180, the timer is due at 480, so nothing
  // has come at 360 and exactly one tick at 560, with the next not due before 780.
  counter.timer->start(300);
  driver->pump(180ms);
  EXPECT_EQ(counter.ticks, 0);
  driver->pump(200ms);
  EXPECT_EQ(counter.ticks, 1);
}

TEST_P(PlatformBehaviour, StopEndsTheTicks) {
  TickCounter counter(*platform);
  counter.timer->start(50);
  driver->pump(120ms);
  counter.timer->stop();
  // Kept apart so that the later comparison is exact even for a real-time driver: the tolerance
  // covers the ticks before stop() and allows none after it.
  int ticksWhenStopped = counter.ticks;
  driver->pump(200ms);
  expectTicks(ticksWhenStopped, 2);
  EXPECT_EQ(counter.ticks, ticksWhenStopped);
  EXPECT_FALSE(counter.timer->active());
}

// ---- Boxes and dialogs ------------------------------------------------------------

TEST_P(PlatformBehaviour, TicksGoOnWhileAMessageBoxIsOpen) {
  TickCounter counter(*platform);
  counter.timer->start(50);
  // Stays at -1 if the box is never answered, which the tick check below would then refuse.
  int ticksWhileOpen = -1;
  driver->answerMessageBoxes([&](const MessageBoxRequest& request) {
    EXPECT_EQ(request.text, "\xea\xee\xed\xe5\xf6");  // "конец"
    // Pumps from inside the answer, while showMessageBox has not yet returned, so ticks due at 50
    // and 100 ms must be delivered with the box still open.
    driver->pump(120ms);
    ticksWhileOpen = counter.ticks;
    return 0;
  });
  MessageBoxRequest request;
  request.text = "\xea\xee\xed\xe5\xf6";
  request.owned = true;
  EXPECT_EQ(platform->showMessageBox(form, request), 0);
  expectTicks(ticksWhileOpen, 2);
}

TEST_P(PlatformBehaviour, FileDialogAnswersTheChosenPathOrNothing) {
  // Comes to 309 bytes, so a path cut to a short fixed buffer would not compare equal.
  Bytes longPath = "/tmp/" + Bytes(300, 'b') + ".txt";
  std::optional<Bytes> nextAnswer = longPath;
  // nextAnswer is captured by reference, so the reset further down changes the answer without a
  // new handler.
  driver->answerFileDialogs([&](const FileDialogRequest&) { return nextAnswer; });
  FileDialogRequest request{"Open Dialog", "*|*.*", ".", ""};
  EXPECT_EQ(platform->showOpenFileDialog(form, request), longPath);
  nextAnswer.reset();
  EXPECT_EQ(platform->showOpenFileDialog(form, request), std::nullopt);
}

TEST_P(PlatformBehaviour, TooltipIsKeptPerControl) {
  Edit* edit = form->createEdit();
  Edit* other = form->createEdit();
  platform->configureTooltips({"Tahoma", -11, 0, 0, 1}, 500, 5000);
  platform->addTooltip(*edit, "http://host/?aion=npc_info&id=253653");
  EXPECT_EQ(driver->tooltipOf(*edit), "http://host/?aion=npc_info&id=253653");
  EXPECT_EQ(driver->tooltipOf(*other), std::nullopt);
  platform->removeTooltip(*edit);
  EXPECT_EQ(driver->tooltipOf(*edit), std::nullopt);
}

// ---- Synchronise and post ---------------------------------------------------------

TEST_P(PlatformBehaviour, SynchroniseRunsTheRoutineOnTheUiThreadAndWaitsForIt) {
  const auto uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool ran = false;
  // Atomic because this thread reads it while the worker is still running. The plain variables are
  // checked here only after the join.
  std::atomic<bool> returned = false;
  bool answer = false;
  bool ranBeforeReturn = false;
  std::thread worker([&] {
    answer = platform->synchronise([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
    // Read before anything else, to show that the routine had finished by the time synchronise
    // came back.
    ranBeforeReturn = ran;
    returned = true;
  });
  std::this_thread::sleep_for(30ms);  // the loop does not run: the worker must wait
  EXPECT_FALSE(returned);
  // Pumping has to come before the join: this thread runs the loop, so joining first would block
  // the very thread the worker waits for.
  EXPECT_TRUE(driver->pumpUntil([&] { return returned.load(); }, 5s));
  worker.join();
  EXPECT_TRUE(answer);
  EXPECT_TRUE(ranBeforeReturn);
  EXPECT_EQ(ranOn, uiThread);
}

TEST_P(PlatformBehaviour, SynchroniseOnTheUiThreadRunsAtOnce) {
  bool ran = false;
  // No pump follows, because the caller is itself the thread that runs the loop; queueing the
  // routine and waiting for it here would wait for ever.
  EXPECT_TRUE(platform->synchronise([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST_P(PlatformBehaviour, SynchroniseAfterTheLoopHasEndedAnswersFalseWithoutRunning) {
  driver->endLoop();
  bool ran = false;
  // Starts as true, so that a false afterwards can only be the answer given. The join comes
  // without any pumping, so synchronise has to refuse at once and not wait for a loop that has
  // ended.
  bool workerAnswer = true;
  std::thread worker([&] { workerAnswer = platform->synchronise([&] { ran = true; }); });
  worker.join();
  EXPECT_FALSE(workerAnswer);
  EXPECT_FALSE(platform->synchronise([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST_P(PlatformBehaviour, WorkerWaitingWhenTheLoopEndsIsReleased) {
  std::atomic<bool> ran = false;
  std::promise<bool> answer;
  std::thread worker([&] { answer.set_value(platform->synchronise([&] { ran = true; })); });
  // Gives the worker time to get into its wait, but nothing guarantees that it has.
  std::this_thread::sleep_for(30ms);
  driver->endLoop();
  auto released = answer.get_future();
  // A bounded wait on the promise, since joining a worker that is stuck would hang the whole test
  // run.
  if (released.wait_for(5s) != std::future_status::ready) {
    worker.detach();
    FAIL() << "the worker still waits after the loop has ended";
  }
  worker.join();
  // Whether the end of the loop runs the routine or drops it is left open; the answer only has to
  // agree with what happened.
  EXPECT_EQ(released.get(), ran.load());
}

TEST_P(PlatformBehaviour, PostedRoutinesRunOnTheUiThreadInOrderWithSynchronisedOnes) {
  const auto uiThread = std::this_thread::get_id();
  std::vector<int> order;  // touched on the user-interface thread only
  bool elsewhere = false;
  bool done = false;
  auto step = [&](int number) {
    // number is copied because it is a parameter of step and gone once step returns, while the
    // routine runs later. The rest lives in the test and is shared by reference.
    return [&, number] {
      order.push_back(number);
      if (std::this_thread::get_id() != uiThread) elsewhere = true;
    };
  };
  bool accepted = false, served = false;
  std::thread worker([&] {
    accepted = platform->post(step(1)) && platform->post(step(2));
    // Queued behind 1 and 2, and it returns only after 3 has run, so 4 cannot be posted any
    // earlier.
    served = platform->synchronise(step(3));
    // The routine that sets done is posted last; with order kept, seeing it true means that all
    // four steps have run.
    accepted = accepted && platform->post(step(4)) && platform->post([&] { done = true; });
  });
  EXPECT_TRUE(driver->pumpUntil([&] { return done; }, 5s));
  // done may turn true before the worker has stored its last result, so accepted and served are
  // read only after this join.
  worker.join();
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(served);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(elsewhere);
}

// A routine still queued when the loop ends is freed, whether the loop's end
// ran it or dropped it; later ones are refused.
TEST_P(PlatformBehaviour, EndOfLoopFreesQueuedRoutinesAndRefusesNewOnes) {
  auto held = std::make_shared<int>(0);
  bool firstAccepted = false, laterAccepted = true, laterRan = false;
  // The thread is joined before the loop runs, so post must return without waiting for its
  // routine.
  std::thread([&] { firstAccepted = platform->post([held] {}); }).join();
  driver->endLoop();
  std::thread([&] { laterAccepted = platform->post([&] { laterRan = true; }); }).join();
  EXPECT_TRUE(firstAccepted);
  // The queued routine holds a second reference to the integer; a count of 1 shows that this copy
  // has been destroyed.
  EXPECT_EQ(held.use_count(), 1) << "the queued routine was not freed";
  EXPECT_FALSE(laterAccepted);
  EXPECT_FALSE(platform->post([&] { laterRan = true; }));
  EXPECT_FALSE(laterRan);
}

// ---- Forms and teardown -----------------------------------------------------------

TEST_P(PlatformBehaviour, CloseCallsTheCloseHandlerAndHidesTheForm) {
  int closes = 0;
  form->setCloseHandler([&] { ++closes; });
  driver->close(*form);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->visible());
}

TEST_P(PlatformBehaviour, EndOfLoopTellsEveryControlOnceThatItIsGone) {
  Edit* edit = form->createEdit();
  Label* label = form->createLabel();
  // Counters and not flags, so that a second call for the same control would be noticed.
  int formGone = 0, editGone = 0, labelGone = 0;
  form->setDestroyedHandler([&] { ++formGone; });
  edit->setDestroyedHandler([&] { ++editGone; });
  label->setDestroyedHandler([&] { ++labelGone; });
  driver->endLoop();
  EXPECT_EQ(formGone, 1);
  EXPECT_EQ(editGone, 1);
  EXPECT_EQ(labelGone, 1);
}

TEST_P(PlatformBehaviour, DestroyFreesAControlAtOnceWithoutTellingItsElement) {
  Edit* first = form->createEdit();
  Button* second = form->createButton();
  int firstGone = 0;
  first->setDestroyedHandler([&] { ++firstGone; });
  first->destroy();
  // Checked without pumping, so the control must have left the form by the time destroy() returns.
  // first must not be used from here on.
  EXPECT_EQ(driver->controls(*form), std::vector<Control*>{second});
  // The end of the loop tells the controls that remain, and the destroyed one must not be reported
  // then either.
  driver->endLoop();
  EXPECT_EQ(firstGone, 0);
}

}  // namespace platform::testing
