#pragma once

// A real X11 desktop for the tests that need what only a window manager
// does (frames, title bars, closing a window through the window system): an
// Xvfb server on a free display from :60 to :99 with openbox on it, both
// started here and ended by their process ids. Seen through a connection of
// its own, as a user looking at the screen would see it.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace xdesktop {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << rect.width << " by " << rect.height << " at " << rect.left << ", " << rect.top;
}

// A top-level window the window manager manages.
struct Window {
  unsigned long id = 0;
  pid_t pid = 0;
  std::string title;  // _NET_WM_NAME, or else WM_NAME, as UTF-8; empty when neither holds text
  Rect client;        // the window itself, in screen coordinates
  Rect outer;         // with the frame and title bar the manager put round it
};

class Desktop {
 public:
  // Nothing when Xvfb or openbox is not installed or the desktop does not
  // come up; the caller then skips.
  static std::unique_ptr<Desktop> start();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // As DISPLAY takes it: ":63".
  const std::string& display() const { return display_; }
  // The managed windows, in the order the manager lists them.
  std::vector<Window> windows();
  std::vector<Window> windowsOf(pid_t pid);
  // Looks every 20 ms until holds() is true of the windows or timeout has
  // passed; answers the windows of that last look, or nothing.
  std::optional<std::vector<Window>> waitFor(const std::function<bool(const std::vector<Window>&)>& holds,
                                             std::chrono::milliseconds timeout);
  // Asks the window manager to close the window, as its close button does.
  void close(const Window& window);
  // Starts a Qt program on this desktop (as useForQt would have it), its
  // output going nowhere; -1 when it cannot be started. The caller ends it
  // by its process id.
  pid_t runQtProgram(const std::vector<std::string>& command) const;

 private:
  Desktop() = default;
  bool launch(int number);
  bool waitForManager();

  std::string display_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  void* connection_ = nullptr;  // the Display of Xlib
};

// Sets DISPLAY and QT_QPA_PLATFORM so that a Qt application made from now on
// in this process shows its windows on the desktop, which has no session
// bus (DBUS_SESSION_BUS_ADDRESS says so).
void useForQt(const Desktop& desktop);

}  // namespace xdesktop
