// The timer on the headless layer's manual clock.

#include <gtest/gtest.h>

#include "elements/hiTimer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;
using platform::HeadlessPlatform;

namespace {

constexpr int period = 6000;

// Time moves only through layer.advance. Ticks falling due in that call reach the timer, which
// fires Ticked and AutoStopped into the actions here; they record the order and the clock's time.
// The timer is declared last so that it is destroyed first, while the layer and the linked actions
// still exist.
class TimerTest : public ::testing::Test {
 protected:
  LiveRuntime live;
  HeadlessPlatform layer{HeadlessPlatform::Clock::Manual};
  EventLog log;
  std::vector<int64_t> tickTimes;
  Action onTick{[this](TData&) {
    log.note("ticked");
    tickTimes.push_back(layer.nowMs());
  }};
  // The text depends on the timer's state at the moment of the call, so an expected "stopped" also
  // proves that the timer was already off.
  Action onStop{[this](TData&) { log.note(timer.running() ? "stopped while running" : "stopped"); }};
  THITimer timer{layer};

  void SetUp() override {
    timer.Interval = period;
    timer.out.Ticked = onTick.link();
    timer.out.AutoStopped = onStop.link();
  }

  // The value is taken by copy because the points want a reference they may write to; Start and
  // Stop get the null default.
  void send(void (THITimer::*point)(TData&, uint16_t), TData value = dtNull()) { (timer.*point)(value, 0); }
  void startWith(int ticks) {
    send(&THITimer::SetAutoStop, dtInteger(ticks));
    send(&THITimer::Start);
  }
  size_t ticks() const { return tickTimes.size(); }
};

using Order = std::vector<std::string>;

TEST_F(TimerTest, StopsItselfRightAfterTheLastCountedTick) {
  startWith(3);
  // Advancing far beyond the third tick shows that no fourth one follows.
  layer.advance(10 * period);

  EXPECT_EQ(log.order, (Order{"ticked", "ticked", "ticked", "stopped"}));
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{period, 2 * period, 3 * period}));
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(timer.Enabled, 0);
}

TEST_F(TimerTest, ACountdownStartedAtZeroNeverStops) {
  startWith(0);
  layer.advance(5 * period);
  EXPECT_EQ(ticks(), 5u);
  // A count of 0 means no countdown, and remaining() reports that as -1.
  EXPECT_EQ(timer.remaining(), -1);
  EXPECT_TRUE(timer.running());
}

TEST_F(TimerTest, StartingAStoppedTimerGivesTheFirstTickOnePeriodLater) {
  layer.advance(1234);
  startWith(1);
  // The clock stands at 7233 here, one millisecond before the first tick at 1234 + 6000 = 7234.
  layer.advance(period - 1);
  EXPECT_EQ(ticks(), 0u);
  layer.advance(1);
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{1234 + period}));
  // After the scan has ended a new start arms it afresh again.
  layer.advance(500);
  startWith(1);
  layer.advance(period);
  // The second start comes at 7234 + 500 = 7734, so its tick falls at 13734.
  EXPECT_EQ(tickTimes.back(), 1234 + 2 * period + 500);
}

TEST_F(TimerTest, StartingARunningTimerKeepsItsRhythmAndTakesTheCountAfresh) {
  startWith(2);
  // The clock stands at 10000. A restart would put the next tick at 16000, but the kept rhythm
  // puts it at 12000. The new count of 2 replaces the one tick left, so ticks follow at 12000 and
  // 18000, three in all.
  layer.advance(period + 4000);  // one tick gone, one left
  timer.AutoStop = 2;
  send(&THITimer::Start);
  layer.advance(10 * period);

  EXPECT_EQ(tickTimes, (std::vector<int64_t>{period, 2 * period, 3 * period}));
  EXPECT_EQ(log.order.back(), "stopped");
}

TEST_F(TimerTest, SetAutoStopTakesTheIncomingValueAsAnInteger) {
  // The leading number of a text counts, and the count is taken over at once, without a Start. The
  // real 2.5 becomes 2 and not 3.
  send(&THITimer::SetAutoStop, dtString("2 lines"));
  EXPECT_EQ(timer.AutoStop, 2);
  EXPECT_EQ(timer.remaining(), 2);
  send(&THITimer::SetAutoStop, dtReal(2.5));
  EXPECT_EQ(timer.AutoStop, 2);
}

TEST_F(TimerTest, ANewPeriodRestartsARunningTimer) {
  startWith(0);
  layer.advance(4000);
  // The new period runs from this moment: set at 4000, it ticks at 5000 and 6000, and the clock
  // ends at 6500.
  send(&THITimer::SetInterval, dtString("1000"));
  layer.advance(2500);
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{5000, 6000}));
  EXPECT_EQ(timer.Interval, 1000);
}

TEST_F(TimerTest, TheSamePeriodChangesNothing) {
  startWith(0);
  layer.advance(4000);
  // The text equals the present period once converted, so the timer is not restarted; a restart
  // here would move the tick from 6000 to 10000.
  send(&THITimer::SetInterval, dtString("6000"));
  layer.advance(2000);
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{period}));
}

TEST_F(TimerTest, AStoppedTimerOnlyKeepsTheNewPeriodForTheNextStart) {
  send(&THITimer::SetInterval, dtInteger(250));
  layer.advance(10 * period);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_FALSE(timer.running());
  startWith(0);
  layer.advance(250);
  EXPECT_EQ(ticks(), 1u);
}

TEST_F(TimerTest, PeriodTextsConvertLikeTextToInteger) {
  struct Row {
    const char* text;
    int period;
  };
  // Conversion reads digits from the very start, with an optional sign: "250ms" gives 250, but the
  // blank in " 5" already ends it at 0. A negative result is stored as it is.
  const Row rows[] = {{"6000", 6000}, {"250ms", 250}, {" 5", 0}, {"abc", 0}, {"-7", -7}, {"+9", 9}, {"", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // No row expects 1, so a value left over from before cannot pass for a converted one.
    timer.Interval = 1;
    send(&THITimer::SetInterval, dtString(row.text));
    EXPECT_EQ(timer.Interval, row.period);
  }
}

TEST_F(TimerTest, APeriodOfZeroTicksAtTheLayersShortestPeriod) {
  timer.Interval = 0;
  startWith(0);
  layer.advance(100);
  EXPECT_EQ(ticks(), static_cast<size_t>(100 / platform::shortestTimerPeriodMs));
  EXPECT_EQ(timer.Interval, 0);  // handed on as it is; the layer clamps
}

TEST_F(TimerTest, TheCountIsNotedBeforeTickedSoATickedChainCannotPostponeTheStop) {
  Action reset{[this](TData&) {
    TData more = dtInteger(5);
    timer.SetAutoStop(more, 0);
  }};
  // This replaces the logging action, so only the stop can appear in the log. The chain asks for
  // five more ticks during the last counted one, and the timer still stops.
  timer.out.Ticked = reset.link();
  startWith(1);
  layer.advance(period);
  EXPECT_EQ(log.order, (Order{"stopped"}));
}

TEST_F(TimerTest, TickedAndAutoStoppedAreDirectAndTheTimerIsOffBeforeAutoStopped) {
  startWith(1);
  layer.advance(period);
  EXPECT_EQ(log.order, (Order{"ticked", "stopped"}));  // not "stopped while running"
}

TEST_F(TimerTest, StopEndsTheTicks) {
  startWith(0);
  layer.advance(period);
  send(&THITimer::Stop);
  layer.advance(5 * period);
  EXPECT_EQ(ticks(), 1u);
  EXPECT_FALSE(timer.running());
}

// A Ticked chain that opens a modal box; the box's own message loop lets
// three periods pass while it is open.
class ReentrantTickTest : public TimerTest {
 protected:
  bool boxShown = false;
  // The handler advances the clock from inside a tick, so further ticks fall due before it
  // returns. The flag lets only the first tick do so; with queued ticks, each nested tick would
  // otherwise open another box without end.
  Action openBox{[this](TData&) {
    tickTimes.push_back(layer.nowMs());
    if (boxShown) return;
    boxShown = true;
    layer.advance(3 * period);
  }};
  void SetUp() override {
    // The base SetUp links Ticked to its own action, so this link has to come after it.
    TimerTest::SetUp();
    timer.out.Ticked = openBox.link();
  }
};

TEST_F(ReentrantTickTest, ATickArrivingWhileOneIsHandledIsDroppedAndCountsNothing) {
  startWith(3);
  layer.advance(period);
  // The box holds the clock until 24000, and the three ticks due meanwhile neither fire nor count.
  // The two left come at 30000 and 36000.
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{period}));
  EXPECT_EQ(timer.remaining(), 2);
  layer.advance(2 * period);
  EXPECT_EQ(ticks(), 3u);
  EXPECT_FALSE(timer.running());
}

TEST_F(ReentrantTickTest, QueuedTicksAreHandledEvenInsideTheHandler) {
  timer.QueueTicks = 1;
  startWith(0);
  layer.advance(period);
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{period, 2 * period, 3 * period, 4 * period}));
}

TEST_F(TimerTest, TicksFallingDueWhileBusyReadsNonZeroAreDropped) {
  Source busy{dtInteger(1)};
  timer.dataIn.Busy = busy.link();
  startWith(2);
  layer.advance(3 * period);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_EQ(timer.remaining(), 2);  // the countdown is held too
  EXPECT_TRUE(timer.running());
  // The input is read once for each tick that falls due, not once for the whole wait.
  EXPECT_EQ(busy.pulls, 3);

  // The text "0" reads as zero and releases the timer. The untouched count of 2 is used up at
  // 24000 and 30000, and the rest of the five periods stays silent.
  busy.value = dtString("0");
  layer.advance(5 * period);
  EXPECT_EQ(tickTimes, (std::vector<int64_t>{4 * period, 5 * period}));
  EXPECT_EQ(log.order.back(), "stopped");
}

TEST_F(TimerTest, ABusyInputThatIsNotANumberOrUnlinkedHoldsNothing) {
  Source busy{dtString("idle")};
  timer.dataIn.Busy = busy.link();
  startWith(0);
  layer.advance(period);
  timer.dataIn.Busy = TLink{};
  layer.advance(period);
  EXPECT_EQ(ticks(), 2u);
}

TEST_F(TimerTest, EnabledAtSetUpArmsTheTimer) {
  timer.Enabled = 1;
  timer.AutoStop = 1;
  // With Enabled set beforehand, setUp alone arms the timer; no Start is sent.
  timer.setUp();
  layer.advance(period);
  EXPECT_EQ(log.order, (Order{"ticked", "stopped"}));
}

TEST_F(TimerTest, NothingFiresWhileTheRoutinesAreInert) {
  startWith(0);
  goInert();
  layer.advance(2 * period);
  goLive();
  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(timer.remaining(), -1);  // the ticks were handled; only their outputs went nowhere
}

}  // namespace
