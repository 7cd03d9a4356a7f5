#include "platform/qt/QtWakeUp.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/SanitizerBuild.h"

#ifdef LOOTMINE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform {
namespace {

// Qt's queue of posted events orders an event's making on the posting thread
// before its delivery, but Qt is not built for ThreadSanitizer, which cannot
// see that order: these two tell it.
void handOver([[maybe_unused]] QEvent* event) {
#ifdef LOOTMINE_THREAD_SANITIZER
  __tsan_release(event);
#endif
}
void takeOver([[maybe_unused]] QEvent* event) {
#ifdef LOOTMINE_THREAD_SANITIZER
  __tsan_acquire(event);
#endif
}

// The event only wakes the user-interface thread; the routines themselves
// wait in the hand-over's queue. Only the receiver gets it, so the number
// need not be registered.
constexpr QEvent::Type wakeEvent = QEvent::User;

}  // namespace

QtWakeUp::QtWakeUp(std::function<void()> serve) : serve_(std::move(serve)) {}

void QtWakeUp::post() {
  auto* wake = new QEvent(wakeEvent);
  handOver(wake);
  QCoreApplication::postEvent(this, wake);
}

bool QtWakeUp::event(QEvent* event) {
  takeOver(event);
  if (event->type() != wakeEvent) return QObject::event(event);
  serve_();
  return true;
}

}  // namespace platform
