#pragma once

// How the window-layer behaviour suite drives a backend, so that one suite
// runs on every backend: the headless one on its manual clock, the Qt one in
// real time. A driver is also the backend's user.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Platform.h"
#include "tests/support/PlatformUser.h"

namespace platform::testing {

class PlatformDriver : public PlatformUser {
 public:
  virtual Platform& platform() = 0;
  // Lets span pass on the user-interface thread with the message loop
  // running: due ticks fire, routines from other threads are served.
  virtual void pump(std::chrono::milliseconds span) = 0;
  // Runs the message loop until holds() is true (checked between messages)
  // or realTimeout has passed in real time; answers holds().
  virtual bool pumpUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout) = 0;
  // Keeps the user-interface thread busy for span without running the loop.
  virtual void stayBusy(std::chrono::milliseconds span) = 0;
  // From now on every message box (file dialog) is answered by handler,
  // called while the box is open; it may pump.
  virtual void answerMessageBoxes(std::function<int(const MessageBoxRequest&)> handler) = 0;
  virtual void answerFileDialogs(std::function<std::optional<Bytes>(const FileDialogRequest&)> handler) = 0;
  // Ends the message loop as closing the program does: quit(), then runLoop()
  // returns with every control destroyed.
  virtual void endLoop() = 0;
  // True when time is simulated: spans are exact and ticks can be counted
  // exactly; otherwise counts are checked within a tolerance.
  virtual bool exactTiming() const = 0;
};

struct PlatformDriverFactory {
  std::string name;  // names the instantiation: letters and digits only
  std::function<std::unique_ptr<PlatformDriver>()> make;
};

inline void PrintTo(const PlatformDriverFactory& factory, std::ostream* out) { *out << factory.name; }

// The headless backend on its manual clock.
PlatformDriverFactory headlessDriverFactory();

}  // namespace platform::testing
