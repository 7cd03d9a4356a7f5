/*
 * Filters the platform timer's ticks in tick, then counts and reports them in handleTick. The
 * platform timer, running_ and Enabled change together in arm and disarm, which the public methods
 * go through.
 */
#include "elements/hiTimer.h"

THITimer::THITimer(platform::Platform& platform) : timer_(platform.createTimer()) {
  if (timer_) timer_->setTickHandler([this] { tick(); });
}

void THITimer::setUp() {
  remaining_ = AutoStop;
  if (Enabled == 1) arm();
}

void THITimer::arm() {
  if (!timer_) return;
  timer_->start(Interval);
  running_ = true;
  Enabled = 1;
}

void THITimer::disarm() {
  if (timer_) timer_->stop();
  running_ = false;
  Enabled = 0;
}

void THITimer::Start(TData&, uint16_t) {
  remaining_ = AutoStop;
  if (!running_) arm();
}

void THITimer::Stop(TData&, uint16_t) { disarm(); }

void THITimer::SetAutoStop(TData& data, uint16_t) {
  AutoStop = toInteger(data);
  remaining_ = AutoStop;
}

void THITimer::SetInterval(TData& data, uint16_t) {
  int period = toInteger(data);
  if (period == Interval) return;
  Interval = period;
  if (running_) {
    disarm();
    arm();
  }
}

void THITimer::tick() {
  if (!running_) return;
  // A tick can only come in while one is being handled through a message
  // loop run inside the handler (a modal box).
  if (inTick_ && QueueTicks == 0) return;
  if (readLinkInteger(dataIn.Busy) != 0) return;
  // The old value is put back rather than false: with QueueTicks set, a nested tick can end while
  // the outer one is still being handled.
  bool wasInTick = inTick_;
  inTick_ = true;
  handleTick();
  inTick_ = wasInTick;
}

void THITimer::handleTick() {
  bool reachedZero = false;
  // An AutoStop of 3 counts 2, 1, 0 and stops on the third tick; an AutoStop of 0 goes to -1 on
  // the first and never meets zero.
  if (remaining_ >= 0) {
    --remaining_;
    reachedZero = remaining_ == 0;
  }
  fireNull(out.Ticked);
  if (reachedZero) {
    disarm();
    fireNull(out.AutoStopped);
  }
}
