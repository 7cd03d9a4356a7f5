/*
 * Drives the Qt backend in real time: the user's acts become key, mouse and close events on the
 * widgets, and time passes while Qt's event queue is processed. The program under test gets the
 * AnsweringPlatform, which forwards to the QtPlatform but first queues a timer that answers the
 * box or dialog about to open. The handlers live in that wrapper and are read when the timer
 * fires, so the one set last counts. Both pump and pumpUntil share one loop; pump merely gives it
 * a condition that never holds.
 */
#include "tests/support/QtDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/qt/QtForm.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTooltips.h"
#include "platform/qt/QtWidgetControl.h"

namespace platform::testing {

namespace {

// qobject_cast yields null for a missing widget as well as for one of another class, so both end
// in the same exception instead of a null dereference in the caller.
template <class Widget>
Widget& widgetOfKind(const Control& control) {
  auto* widget = qobject_cast<Widget*>(widgetOf(control));
  if (!widget) throw std::logic_error("not a control of the Qt backend, or not of this kind");
  return *widget;
}

// sendEvent delivers at once, without the queue, so the widget's reactions have run by the time
// this returns. A disabled QWidget drops key and mouse events, which is how a disabled field or
// button takes no input.
void pressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
}

// widget: the one receiving the click; at: where, in its coordinates.
void clickLeft(QWidget& widget, QPointF at) {
  QPointF global = widget.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The second button argument is the state after the event: the left button is still down after
  // the press, and nothing is down after the release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  QCoreApplication::sendEvent(&widget, &release);
}

QtForm& qtForm(Form& form) {
  auto* qt = dynamic_cast<QtForm*>(&form);
  if (!qt) throw std::logic_error("not a form of the Qt backend");
  return *qt;
}

}  // namespace

// Passes everything to the Qt platform; a box or dialog it shows is answered
// by the handler once the box runs its own loop, through the box's buttons.
class QtDriver::AnsweringPlatform final : public Platform {
 public:
  explicit AnsweringPlatform(QtPlatform& qt) : qt_(qt) {}

  std::function<int(const MessageBoxRequest&)> boxHandler;
  std::function<std::optional<Bytes>(const FileDialogRequest&)> dialogHandler;

  void showApplication(const Bytes& caption) override { qt_.showApplication(caption); }
  Form* createForm() override { return qt_.createForm(); }
  std::unique_ptr<Timer> createTimer() override { return qt_.createTimer(); }
  int showMessageBox(Form* owner, const MessageBoxRequest& request) override {
    // Queued before the call below, because that call returns only once the box is closed; the
    // zero timer fires in the box's own loop. The request is captured by copy, as the timer runs
    // later.
    QTimer::singleShot(0, [this, request] { answer(request); });
    return qt_.showMessageBox(owner, request);
  }
  std::optional<Bytes> showOpenFileDialog(Form* owner, const FileDialogRequest& request) override {
    QTimer::singleShot(0, [this, request] { answer(request); });
    return qt_.showOpenFileDialog(owner, request);
  }
  void configureTooltips(const Font& font, int showAfterMs, int showForMs) override {
    qt_.configureTooltips(font, showAfterMs, showForMs);
  }
  void addTooltip(Control& control, const Bytes& text) override { qt_.addTooltip(control, text); }
  void removeTooltip(Control& control) override { qt_.removeTooltip(control); }
  void runLoop() override { qt_.runLoop(); }
  void quit() override { qt_.quit(); }
  bool synchronise(const std::function<void()>& routine) override { return qt_.synchronise(routine); }
  bool post(std::function<void()> routine) override { return qt_.post(std::move(routine)); }
  int screenDpi() const override { return qt_.screenDpi(); }

 private:
  // Without a handler a box is answered 0 (OK), a dialog cancelled.
  void answer(const MessageBoxRequest& request) {
    // Looked up before the handler runs: the handler may pump and open another box, and the click
    // must still reach this one.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    int index = boxHandler ? boxHandler(request) : 0;
    auto buttons = messageBoxButtons(request.buttons);
    // The answer is an index into the request's buttons: with two buttons, 0 and 1 click one,
    // while -1 or 2 clicks nothing.
    if (index >= 0 && index < static_cast<int>(buttons.size())) box->button(buttons[index])->click();
  }
  void answer(const FileDialogRequest& request) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    std::optional<Bytes> chosen = dialogHandler ? dialogHandler(request) : std::nullopt;
    if (!chosen) {
      dialog->reject();
      return;
    }
    // As typed into the name field; done() skips the check that the file
    // exists, so that any path can be answered.
    dialog->selectFile(pathToQString(*chosen));
    // QFileDialog declares done() protected, QDialog public; the cast gives access, and the
    // virtual call still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
  }

  QtPlatform& qt_;
};

// The wrapper keeps a reference to the QtPlatform, so that one is built first; as the earlier
// member it is also destroyed last.
QtDriver::QtDriver()
    : qt_(std::make_unique<QtPlatform>(1, argv_)), answering_(std::make_unique<AnsweringPlatform>(*qt_)) {}

// Defined here because deleting through the unique_ptr needs the complete AnsweringPlatform, which
// the header only declares.
QtDriver::~QtDriver() = default;

Platform& QtDriver::platform() { return *answering_; }

// One batch of messages after another, the clock read between batches: a
// batch that overruns the span (a busy handler) ends it, so that messages
// falling due meanwhile wait for the next pump, as they would for the next
// look at the queue.
bool QtDriver::pumpUntil(const std::function<bool()>& holds, std::chrono::milliseconds realTimeout) {
  auto deadline = std::chrono::steady_clock::now() + realTimeout;
  // Wakes the wait at least every millisecond: holds() may change without a
  // message (a worker's flag).
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(1);
  // A span of zero processes nothing, as the clock has already reached the deadline.
  while (!holds() && std::chrono::steady_clock::now() < deadline) {
    // Sleeps when no event is pending; the 1 ms timer ends the sleep, without which a quiet queue
    // could hold the loop past the deadline.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  // Asked once more, so that a condition met during the last batch counts even though the deadline
  // has passed. holds() must therefore bear being called again after it was true.
  return holds();
}

void QtDriver::pump(std::chrono::milliseconds span) {
  pumpUntil([] { return false; }, span);
}

// Events that fall due during the sleep stay queued until the next pump.
void QtDriver::stayBusy(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

void QtDriver::answerMessageBoxes(std::function<int(const MessageBoxRequest&)> handler) {
  answering_->boxHandler = std::move(handler);
}

void QtDriver::answerFileDialogs(std::function<std::optional<Bytes>(const FileDialogRequest&)> handler) {
  answering_->dialogHandler = std::move(handler);
}

void QtDriver::endLoop() {
  qt_->quit();
  qt_->runLoop();
}

// Ctrl+A selects the old text and the first character replaces it: typing "ab" over "xyz" gives
// "a", then "ab". The line edit inserts the text the event carries, so the key code can stay
// Key_unknown. With no text to type, Delete removes the selection instead.
void QtDriver::type(Edit& edit, const Bytes& text) {
  auto& line = widgetOfKind<QLineEdit>(edit);
  pressKey(line, Qt::Key_A, Qt::ControlModifier);
  QString typed = toQString(text);
  if (typed.isEmpty()) pressKey(line, Qt::Key_Delete, Qt::NoModifier);
  for (QChar character : typed) pressKey(line, Qt::Key_unknown, Qt::NoModifier, QString(character));
}

void QtDriver::click(Button& button) {
  auto& widget = widgetOfKind<QPushButton>(button);
  clickLeft(widget, QRectF(widget.rect()).center());
}

// An index outside the list has no valid model index and gets no click. The click goes to the
// viewport, since visualRect answers in its coordinates and item views take their mouse input
// there.
void QtDriver::selectLine(ListBox& list, int index) {
  auto& widget = widgetOfKind<QListView>(list);
  QModelIndex line = widget.model()->index(index, 0);
  if (!line.isValid()) return;
  clickLeft(*widget.viewport(), QRectF(widget.visualRect(line)).center());
}

void QtDriver::close(Form& form) { widgetOfKind<QWidget>(form).close(); }

// Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The window's focusWidget is
// remembered even while the window is inactive, so hasFocus() is asked too; null means that no
// control of the form really has the focus.
Control* QtDriver::tab(Form& form, bool backwards) {
  QWidget& window = widgetOfKind<QWidget>(form);
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  pressKey(*target, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  for (Control* control : controls(form)) {
    if (widgetOf(*control) == window.focusWidget()) return control->hasFocus() ? control : nullptr;
  }
  return nullptr;
}

std::vector<Control*> QtDriver::controls(Form& form) { return qtForm(form).controls(); }

std::optional<Bytes> QtDriver::tooltipOf(const Control& control) {
  return qt_->tooltips().textOf(widgetOfKind<QWidget>(control));
}

PlatformDriverFactory qtDriverFactory() {
  return {"Qt", [] { return std::make_unique<QtDriver>(); }};
}

}  // namespace platform::testing
