/*
 * Gives a test an X display of its own, with Xvfb as the server and openbox as the window manager,
 * and lets it look at and close the windows there. Desktop::start finds a free display number,
 * launches the server, connects and waits for the manager, in that order, since each step needs
 * the one before. Windows are read afresh from the manager's properties at each call; no list is
 * kept between calls. Programs are spawned with an environment that points them at this display
 * and away from any session bus.
 */
#include "tests/support/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace xdesktop {
namespace {

using namespace std::chrono_literals;

// The displays tried are :60 to :99.
constexpr int firstDisplay = 60;
constexpr int displayCount = 40;
constexpr auto startTimeout = 10s;

Display* xDisplay(void* connection) { return static_cast<Display*>(connection); }

// False when PATH is not set; empty entries, which a shell would take as the current folder, are
// passed over.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Windows come and go while they are looked at: a request about one that has
// just gone is no failure of the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The desktop has no session bus, and a program on it is not to start one
// (libdbus's autolaunch, which Qt's attempt to reach the bus sets off).
constexpr const char* noSessionBus = "disabled:";

// The environment of this process with DISPLAY set to display and no
// session bus.
std::vector<std::string> environmentFor(const std::string& display) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    // Holds the whole "NAME=value" text. The "=" in the prefixes keeps variables whose names
    // merely begin alike.
    std::string_view name(*variable);
    if (!name.starts_with("DISPLAY=") && !name.starts_with("DBUS_SESSION_BUS_ADDRESS=")) variables.emplace_back(name);
  }
  // The old entries were left out above, so each of the two names appears once and no program can
  // pick up the outer display.
  variables.push_back("DISPLAY=" + display);
  variables.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + noSessionBus);
  return variables;
}

// The pointers lead into texts, which must outlive them and stay unchanged. The closing null is
// what the spawn call takes as the end.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts program with arguments and the environment given, its output going
// nowhere; -1 when it cannot be started. Descriptors without close-on-exec
// stay open in the child.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = pointersTo(arguments), envp = pointersTo(environment);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// The check matters: kill with -1 would signal every process it may, and with 0 the test's own
// group. Waits without a time limit, then resets pid, so a second call does nothing.
void end(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};

// A window property as the server holds it; nothing when it could not be read.
struct Property {
  Atom type = None;
  int format = 0;  // 8: bytes; 32: longs
  unsigned long count = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
};

// Inside this namespace Window is the description given to tests, so Xlib's own type is written
// ::Window. The length is counted in units of 32 bits: at most 4096 longs or 16384 bytes are read,
// and the rest is left out. A property that does not exist is read without failure, with the type
// None.
std::optional<Property> property(Display* display, ::Window window, Atom name) {
  Property read;
  unsigned long after;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, name, 0, 4096, False, AnyPropertyType, &read.type,
                                        &read.format, &read.count, &after, &data);
  // Taken over before the status is looked at, so that it is freed on either way out.
  read.data.reset(data);
  if (status != Success) return std::nullopt;
  return read;
}

// The items of a property of longs, or nothing.
std::optional<std::vector<unsigned long>> longs(Display* display, ::Window window, Atom name) {
  std::optional<Property> read = property(display, window, name);
  if (!read || !read->data || read->format != 32) return std::nullopt;
  // Xlib hands over items of format 32 as C longs, even where a long has 64 bits; reading them as
  // 32-bit integers would give wrong items.
  const auto* items = reinterpret_cast<const unsigned long*>(read->data.get());
  return std::vector<unsigned long>(items, items + read->count);
}

// The bytes of a property of bytes, "" for another kind, nothing when none.
std::optional<std::string> text(Display* display, ::Window window, Atom name) {
  std::optional<Property> read = property(display, window, name);
  if (!read || read->type == None) return std::nullopt;
  if (!read->data || read->format != 8) return std::string();
  return std::string(reinterpret_cast<const char*>(read->data.get()), read->count);
}

// The window may vanish between any two of these requests; what can no longer be read is then left
// at its starting value.
Window describe(Display* display, ::Window id) {
  Window window;
  window.id = id;
  if (auto pid = longs(display, id, atom(display, "_NET_WM_PID")); pid && !pid->empty()) {
    window.pid = static_cast<pid_t>(pid->front());
  }
  std::optional<std::string> title = text(display, id, atom(display, "_NET_WM_NAME"));
  // Older programs set only WM_NAME, so it stands in when the newer property is missing or empty.
  if (!title || title->empty()) title = text(display, id, XA_WM_NAME);
  window.title = title.value_or("");
  XWindowAttributes attributes;
  int x = 0, y = 0;
  ::Window child;
  if (XGetWindowAttributes(display, id, &attributes)) {
    // The position in the attributes is relative to the parent, which is the manager's frame once
    // the window has one. Translating the window's corner to the root gives its place on the
    // screen.
    XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    window.client = {x, y, attributes.width, attributes.height};
  }
  window.outer = window.client;
  // The property lists left, right, top, bottom. A client of 300x200 at 100,100 with the extents
  // 1, 1, 20, 5 has an outer box of 302x225 at 99,80. Without the property the outer box equals
  // the client's.
  if (auto frame = longs(display, id, atom(display, "_NET_FRAME_EXTENTS")); frame && frame->size() == 4) {
    const auto left = static_cast<int>((*frame)[0]), right = static_cast<int>((*frame)[1]);
    const auto top = static_cast<int>((*frame)[2]), bottom = static_cast<int>((*frame)[3]);
    window.outer = {x - left, y - top, window.client.width + left + right, window.client.height + top + bottom};
  }
  return window;
}

}  // namespace

std::unique_ptr<Desktop> Desktop::start() {
  if (!onPath("Xvfb") || !onPath("openbox")) return nullptr;
  std::unique_ptr<Desktop> desktop(new Desktop);
  // Spread over the range, so that tests running side by side rarely try
  // the same display first.
  const int offset = static_cast<int>(getpid() % displayCount);
  for (int k = 0; k < displayCount; ++k) {
    int number = firstDisplay + (offset + k) % displayCount;
    if (exists("/tmp/.X11-unix/X" + std::to_string(number)) || exists("/tmp/.X" + std::to_string(number) + "-lock"))
      continue;
    // A display that cannot be launched leads on to the next number, but a missing window manager
    // ends the search.
    if (desktop->launch(number)) return desktop->waitForManager() ? std::move(desktop) : nullptr;
  }
  return nullptr;
}

// Xvfb tells the number of its display on the pipe once it takes
// connections; a server that finds the display taken by another one that
// started meanwhile ends without a word.
bool Desktop::launch(int number) {
  // Made without close-on-exec, so the server inherits the write end under the number passed to
  // it. The parent closes its own copy right after the spawn; otherwise read would wait on when
  // the server ends without writing.
  int ready[2];
  if (pipe(ready) != 0) return false;
  display_ = ":" + std::to_string(number);
  server_ = spawn(
      {"Xvfb", display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd", std::to_string(ready[1])},
      environmentFor(display_));
  ::close(ready[1]);
  std::string told;
  pollfd wait{ready[0], POLLIN, 0};
  char buffer[16];
  // The number may come in pieces, so it is gathered up to the line end. Each wait lasts at most
  // 10 seconds, and a server that ended gives a read of 0.
  while (server_ > 0 && told.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
    ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    told.append(buffer, static_cast<size_t>(got));
  }
  ::close(ready[0]);
  if (told != std::to_string(number) + "\n") {
    end(server_);
    return false;
  }
  // Holds for the whole process, not just this connection. Xlib's default handler would end the
  // test on the first error.
  XSetErrorHandler(ignoreErrors);
  connection_ = XOpenDisplay(display_.c_str());
  return connection_ != nullptr;
}

// The manager sets this property on the root window once it is in charge. Before that there may be
// no client list to read and nobody to act on a close request.
bool Desktop::waitForManager() {
  manager_ = spawn({"openbox", "--sm-disable"}, environmentFor(display_));
  if (manager_ <= 0) return false;
  Display* display = xDisplay(connection_);
  const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
  auto deadline = std::chrono::steady_clock::now() + startTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto supporting = longs(display, DefaultRootWindow(display), check); supporting && !supporting->empty())
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

Desktop::~Desktop() {
  // The connection goes first: Xlib ends the process when it finds the server gone. The manager is
  // a client of the server too and is ended before it.
  if (connection_) XCloseDisplay(xDisplay(connection_));
  end(manager_);
  end(server_);
}

// Lists only windows the manager looks after, so menus and tooltips that bypass it are not among
// them. Empty when there is no list.
std::vector<Window> Desktop::windows() {
  Display* display = xDisplay(connection_);
  std::vector<Window> all;
  auto list = longs(display, DefaultRootWindow(display), atom(display, "_NET_CLIENT_LIST"));
  if (!list) return all;
  for (unsigned long id : *list) all.push_back(describe(display, static_cast<::Window>(id)));
  return all;
}

// Goes by the process id that the program itself wrote on its window.
std::vector<Window> Desktop::windowsOf(pid_t pid) {
  std::vector<Window> of;
  for (const Window& window : windows()) {
    if (window.pid == pid) of.push_back(window);
  }
  return of;
}

// Looks at least once, even with a timeout of 0, and tests the deadline only after a look. The
// list returned is the very one that holds accepted, not a later reading.
std::optional<std::vector<Window>> Desktop::waitFor(const std::function<bool(const std::vector<Window>&)>& holds,
                                                    std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<Window> now = windows();
    if (holds(now)) return now;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// Sends a request to the manager through the root window instead of destroying the window, so the
// program can still react to it. Returns at once; use waitFor to see the window go.
void Desktop::close(const Window& window) {
  Display* display = xDisplay(connection_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<::Window>(window.id);
  event.xclient.message_type = atom(display, "_NET_CLOSE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // asked for by the user
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // XSendEvent only queues the message; without the flush it could stay in the buffer while the
  // test waits.
  XFlush(display);
}

// The caller owns the process returned and has to wait for it; the Desktop neither records nor
// ends it.
pid_t Desktop::runQtProgram(const std::vector<std::string>& command) const {
  std::vector<std::string> environment = environmentFor(display_);
  std::erase_if(environment, [](const std::string& variable) { return variable.starts_with("QT_QPA_PLATFORM="); });
  environment.emplace_back("QT_QPA_PLATFORM=xcb");
  return spawn(command, environment);
}

// Changes the environment of the test process itself, so it has to run before the Qt application
// object is made, which is when Qt chooses its platform and display. Programs started later with
// this environment inherit the settings.
void useForQt(const Desktop& desktop) {
  setenv("DISPLAY", desktop.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", noSessionBus, 1);
}

}  // namespace xdesktop
