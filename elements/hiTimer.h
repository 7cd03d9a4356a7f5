#pragma once

#include <memory>

#include "elements/Share.h"
#include "platform/Platform.h"

// A window-message timer of the user-interface thread that counts its ticks
// down and can stop itself.
class THITimer {
 public:
  explicit THITimer(platform::Platform& platform);
  THITimer(const THITimer&) = delete;
  THITimer& operator=(const THITimer&) = delete;

  int Interval = 1000;  // ms; 0 or less is handed to the platform timer as it is
  int Enabled = 0;
  int AutoStop = 0;    // ticks before the timer stops itself; 0: never
  int QueueTicks = 0;  // 0: a tick that arrives while one is being handled is dropped
  struct {
    // While this reads non-zero, a tick that falls due is dropped like a
    // re-entrant one: nothing changes and the timer keeps running.
    TLink Busy;
  } dataIn;
  struct {
    TLink Ticked;
    TLink AutoStopped;
  } out;

  // Arms the platform timer when Enabled is 1; called once the properties are set.
  void setUp();

  // Remaining ticks := AutoStop and the timer runs: a stopped one is armed
  // afresh (first tick one period from now), a running one keeps its rhythm.
  void Start(TData& data, uint16_t index);
  void Stop(TData& data, uint16_t index);
  // AutoStop and the remaining ticks := the incoming value as an integer.
  void SetAutoStop(TData& data, uint16_t index);
  // A new period restarts a running timer with it; the same period changes
  // nothing; a stopped timer only keeps it for the next start.
  void SetInterval(TData& data, uint16_t index);

  bool running() const { return running_; }
  int remaining() const { return remaining_; }

 private:
  void tick();
  void handleTick();
  void arm();
  void disarm();

  std::unique_ptr<platform::Timer> timer_;
  bool running_ = false;
  bool inTick_ = false;
  int remaining_ = 0;  // counts down from 0 or more; -1 and below: never stops by itself
};
