#pragma once

// The window layer: what the element kinds ask of the window system and the
// control library. Two backends implement it: Qt Widgets (the real window) and
// a headless one (tests and the batch tool).
//
// Every text that crosses this interface is bytes in Windows-1251, as inside
// the element graph; a backend that shows text converts at its own boundary.
// File paths are the bytes the file system uses.
//
// Controls belong to the layer: a form owns the controls created on it and the
// platform owns its forms. When the layer destroys a control (at the end of
// the message loop) it calls the control's destroyed handler first, so that
// the element forgets it; an element that outlives the loop's end thus never
// frees a control twice. An element freed earlier calls destroy() itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LineBlock.h"

namespace platform {

using Bytes = std::string;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// A colour as the window system gives it: a top byte of 255 names the system
// colour whose index is the low byte; otherwise red, green, blue from the low
// byte up.
using Color = uint32_t;
inline constexpr Color systemColor(uint8_t index) { return 0xFF000000u | index; }
inline constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t(b) << 16); }
inline constexpr uint8_t colorWindow = 5;
inline constexpr uint8_t colorWindowText = 8;
inline constexpr uint8_t colorButtonFace = 15;
inline constexpr uint8_t colorInfoText = 23;
inline constexpr uint8_t colorInfoBackground = 24;

struct Font {
  Bytes name;
  int height = 0;  // pixels; negative: the character height (window system convention)
  int style = 0;   // bold 1, italic 2, underline 4, strike-out 8
  Color color = 0;
  uint8_t charset = 1;
  bool operator==(const Font&) const = default;
};

enum class MessageIcon { None = 0, Stop = 1, Question = 2, Exclamation = 3, Information = 4 };

// ---- Controls ---------------------------------------------------------------

class Control {
 public:
  virtual ~Control() = default;

  virtual void setGeometry(const Rect& rect) = 0;
  virtual Rect geometry() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual void setColor(Color color) = 0;
  virtual Color color() const = 0;
  virtual void setFont(const Font& font) = 0;
  virtual Font font() const = 0;
  virtual void setSunkenEdge(bool sunken) = 0;  // the three-dimensional client edge
  virtual bool sunkenEdge() const = 0;

  // Whether the control takes the keyboard focus (list boxes, edits, buttons).
  virtual bool takesFocus() const = 0;
  virtual bool hasFocus() const = 0;
  virtual void setFocus() = 0;

  // Told when the layer destroys the control; the element then forgets it.
  virtual void setDestroyedHandler(std::function<void()> handler) = 0;
  // Frees the control now (the element goes before the layer does).
  virtual void destroy() = 0;
};

// Told of an edit's change reports. The edit keeps no more than the pointer:
// a watcher lives where its owner keeps it, so that one replaced during its
// own report runs on to the end of it.
class EditWatcher {
 public:
  // One call per change report, typed or set, with the text the control
  // holds then: the bytes text() gives, good as long as those are.
  virtual void textChanged(std::string_view text) = 0;

 protected:
  ~EditWatcher() = default;
};

// A single-line edit field. Its text is never truncated.
class Edit : public Control {
 public:
  // Replaces the text, keeps the caret position and issues exactly one change
  // report before returning, also when the text stays the same.
  virtual void setText(std::string_view text) = 0;
  // Good until the text next changes.
  virtual std::string_view text() const = 0;
  virtual int caretPosition() const = 0;
  // The one told of every change report from the next on; null: none. The
  // chain sets texts on its holder fields several times a row, each with a
  // report: it is told by a plain call, with no function object between.
  virtual void setWatcher(EditWatcher* watcher) = 0;
};

// One line of plain text (never rich text, "&" is no mnemonic) that sizes
// itself: each time its text is set it takes the width and height of the text
// plus one pixel each.
class Label : public Control {
 public:
  virtual void setText(const Bytes& text) = 0;
  virtual Bytes text() const = 0;
};

// An unsorted single-selection list.
class ListBox : public Control {
 public:
  virtual void setLines(const std::vector<Bytes>& lines) = 0;
  // Appends one last line, without selecting it or scrolling to it. The
  // layer copies the bytes once, into the block it keeps its lines in.
  virtual void addLine(std::string_view line) = 0;
  // Every line, where the layer keeps them.
  virtual const LineBlock& lineBlock() const = 0;
  std::vector<Bytes> lines() const { return lineBlock().strings(); }
  // The lines from index first on, for a reader that has the ones before:
  // they share the list's bytes.
  LineBlock linesFrom(int first) const { return lineBlock().from(first > 0 ? static_cast<size_t>(first) : 0); }
  int count() const { return static_cast<int>(lineBlock().size()); }
  virtual int selectedIndex() const = 0;  // -1: none
};

// A push button with a caption that may wrap; never the default button.
class Button : public Control {
 public:
  virtual void setCaption(const Bytes& caption) = 0;
  virtual Bytes caption() const = 0;
  virtual void setClickedHandler(std::function<void()> handler) = 0;
};

enum class BorderStyle { None = 0, Single = 1, Sizeable = 2, Dialog = 3, ToolWindow = 4, SizeToolWin = 5 };

// A top-level window; the parent of the controls created on it.
class Form : public Control {
 public:
  virtual void setCaption(const Bytes& caption) = 0;
  virtual Bytes caption() const = 0;
  virtual void setBorderStyle(BorderStyle style) = 0;
  // The icon, by resource name ("TOPICON").
  virtual void setIcon(const Bytes& resourceName) = 0;
  // Called when the user closes the window (close button, system menu,
  // Alt+F4); the window is hidden afterwards.
  virtual void setCloseHandler(std::function<void()> handler) = 0;
  // Tab and Shift+Tab move the focus between the focusable controls in
  // creation order once this is on.
  virtual void enableFocusNavigation() = 0;

  virtual Edit* createEdit() = 0;
  virtual Label* createLabel() = 0;
  virtual ListBox* createListBox() = 0;
  virtual Button* createButton() = 0;
};

// ---- Timers -----------------------------------------------------------------

// A window-message timer of the user-interface thread. Its ticks are
// delivered by whatever message loop runs (a modal box's included); a tick
// that falls due while the thread is busy waits, and several due ticks arrive
// as one. A period below 10 ms runs at 10 ms; a negative one at the longest
// period the platform has.
class Timer {
 public:
  virtual ~Timer() = default;
  // Arms the timer afresh: the first tick comes one period from now.
  virtual void start(int periodMs) = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
  virtual void setTickHandler(std::function<void()> handler) = 0;
};

inline constexpr int shortestTimerPeriodMs = 10;
inline constexpr int longestTimerPeriodMs = 0x7FFFFFFF;
// The period the platform runs a requested period at.
inline int effectiveTimerPeriod(int periodMs) {
  if (periodMs < 0) return longestTimerPeriodMs;
  return periodMs < shortestTimerPeriodMs ? shortestTimerPeriodMs : periodMs;
}

// ---- Boxes and dialogs --------------------------------------------------------

struct MessageBoxRequest {
  Bytes text;
  Bytes caption;
  int buttons = 0;  // 0: OK only
  MessageIcon icon = MessageIcon::None;
  int defaultButton = 0;
  bool owned = false;  // owned by the main window (false: no owner window)
};

struct FileDialogRequest {
  Bytes title;
  Bytes filter;  // pairs "description|pattern|..."
  Bytes initialDir;
  Bytes fileName;  // the proposed name
};

// ---- The platform -----------------------------------------------------------

class Platform {
 public:
  virtual ~Platform() = default;

  // The application window: owner of the task bar button, shown with the
  // given caption before the main window appears.
  virtual void showApplication(const Bytes& caption) = 0;
  virtual Form* createForm() = 0;
  virtual std::unique_ptr<Timer> createTimer() = 0;

  // Modal: runs a message loop of its own until answered; the answer is the
  // index of the button pressed (0 for OK or a close).
  virtual int showMessageBox(Form* owner, const MessageBoxRequest& request) = 0;
  // Modal, as a message box. The full path of the chosen file, of any length,
  // or nothing when the user cancels.
  virtual std::optional<Bytes> showOpenFileDialog(Form* owner, const FileDialogRequest& request) = 0;

  // The one tooltip manager: plain tips in font, shown after showAfterMs for
  // showForMs, on the system tooltip colours.
  virtual void configureTooltips(const Font& font, int showAfterMs, int showForMs) = 0;
  virtual void addTooltip(Control& control, const Bytes& text) = 0;
  virtual void removeTooltip(Control& control) = 0;

  // Waits for messages and handles every pending one, until quit(). When it
  // returns, the layer has destroyed every form and control.
  virtual void runLoop() = 0;
  virtual void quit() = 0;

  // From any thread: runs routine on the user-interface thread and returns
  // when it has finished (answers true). Once the loop has ended it returns
  // false at once without running it, so no worker can hang at exit. Called
  // on the user-interface thread it runs routine directly.
  virtual bool synchronise(const std::function<void()>& routine) = 0;
  // From any thread: queues routine for the user-interface thread and
  // returns at once (true). Routines handed over from other threads, by post
  // and synchronise alike, run in the order they were handed over. Once the
  // loop has ended it answers false and drops routine.
  virtual bool post(std::function<void()> routine) = 0;

  // The screen's vertical pixels per inch.
  virtual int screenDpi() const = 0;
};

}  // namespace platform
