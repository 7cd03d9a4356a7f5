#pragma once

// The Qt backend's wake-up for the hand-over: an event posted to a receiver
// on the user-interface thread. Whatever loop runs there delivers it (a modal
// box's included), and the receiver then serves the queue. A blocking queued
// Qt call would instead wait for ever once no loop runs.

#include <QObject>
#include <functional>

namespace platform {

class QtWakeUp final : public QObject {
 public:
  // Made on the user-interface thread; serve runs there for each wake-up.
  explicit QtWakeUp(std::function<void()> serve);

  // Any thread, one at a time (the hand-over calls it under its lock: Qt's
  // queue then never sees two workers at once, its locking being invisible
  // to ThreadSanitizer, Qt not being built for it).
  void post();

  bool event(QEvent* event) override;

 private:
  std::function<void()> serve_;
};

}  // namespace platform
