/*
 * Runs the user interface on one QApplication and owns what depends on it: the forms, the tooltips
 * and the hand-over that brings routines to this thread. The hand-over is given a function that
 * posts the wake-up, and the wake-up one that runs the hand-over's queue. Forms go one at a time
 * through their release callback, or together when the loop ends or the platform is destroyed.
 * Both ways take a form out of the list before freeing it.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>
#include <stdexcept>

#include "platform/HandOver.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtStyle.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtTooltips.h"
#include "platform/qt/QtWakeUp.h"

// The resources live in a static library: nothing would pull them in.
static void initialiseResources() { Q_INIT_RESOURCE(lootmine); }

namespace platform {
namespace {

QWidget* ownerWidget(Form* owner) { return owner ? widgetOf(*owner) : nullptr; }

}  // namespace

QtPlatform::QtPlatform(int argc, char** argv) : programName_(argc > 0 && argv[0] ? argv[0] : "lootmine") {
  if (QCoreApplication::instance()) throw std::logic_error("a Qt application exists already");
  // QApplication keeps referring to argc_ and argv_, and argv_[0] points into programName_, so
  // that string must not change while the application lives.
  argv_[0] = programName_.data();
  application_ = std::make_unique<QApplication>(argc_, argv_);
  initialiseResources();
  // The loop ends by quit() alone, when the main window's element says so.
  QApplication::setQuitOnLastWindowClosed(false);
  // One look on every desktop.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  installFontSubstitutes();
  // The callback looks handOver_ up only when it runs, so the wake-up can be made first and its
  // pointer given to the hand-over.
  wakeUp_ = std::make_unique<QtWakeUp>([this] { handOver_->runQueued(); });
  handOver_ = std::make_unique<HandOver>([wakeUp = wakeUp_.get()] { wakeUp->post(); });
  tooltips_ = std::make_unique<QtTooltips>();
}

QtPlatform::~QtPlatform() {
  // Widgets must be gone before application_, which is freed with the other members after this
  // body.
  handOver_->close();
  destroyForms();
  tooltips_.reset();
  // Closed, the hand-over wakes nobody any more.
  wakeUp_.reset();
  // Goes after the wake-up, whose callback dereferences it.
  handOver_.reset();
}

void QtPlatform::showApplication(const Bytes& caption) {
  QApplication::setApplicationDisplayName(toQString(caption));
  applicationShown_ = true;
}

Form* QtPlatform::createForm() {
  forms_.push_back(std::make_unique<QtForm>([this](const Control& form) { releaseForm(form); }));
  return forms_.back().get();
}

std::unique_ptr<Timer> QtPlatform::createTimer() { return std::make_unique<QtTimer>(); }

int QtPlatform::showMessageBox(Form* owner, const MessageBoxRequest& request) {
  return showQtMessageBox(ownerWidget(owner), request);
}

std::optional<Bytes> QtPlatform::showOpenFileDialog(Form* owner, const FileDialogRequest& request) {
  return showQtOpenFileDialog(ownerWidget(owner), request);
}

void QtPlatform::configureTooltips(const Font& font, int showAfterMs, int showForMs) {
  tooltips_->configure(font, showAfterMs, showForMs);
}

void QtPlatform::addTooltip(Control& control, const Bytes& text) {
  if (QWidget* widget = widgetOf(control)) tooltips_->add(*widget, text);
}

void QtPlatform::removeTooltip(Control& control) {
  if (QWidget* widget = widgetOf(control)) tooltips_->remove(*widget);
}

void QtPlatform::runLoop() {
  // Qt ignores exit() before exec() has started, so an earlier quit() is known only from
  // quitRequested_. A second call does not start the loop again.
  if (!loopEnded_ && !quitRequested_) QApplication::exec();
  loopEnded_ = true;
  handOver_->close();
  destroyForms();
}

void QtPlatform::quit() {
  quitRequested_ = true;
  // exit, not quit: Qt's quit would first close every window itself.
  QCoreApplication::exit(0);
}

bool QtPlatform::synchronise(const std::function<void()>& routine) { return handOver_->synchronise(routine); }

bool QtPlatform::post(std::function<void()> routine) { return handOver_->post(std::move(routine)); }

int QtPlatform::waitingSynchroniseCalls() const { return static_cast<int>(handOver_->waitingCallers()); }

int QtPlatform::screenDpi() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

std::vector<Form*> QtPlatform::forms() const {
  std::vector<Form*> all;
  for (const auto& form : forms_) all.push_back(form.get());
  return all;
}

bool QtPlatform::grab(Form& form, const std::string& pngPath) {
  QWidget* widget = widgetOf(form);
  return widget && widget->grab().save(pathToQString(pngPath), "PNG");
}

void QtPlatform::releaseForm(const Control& form) {
  auto at = std::find_if(forms_.begin(), forms_.end(), [&](const auto& live) { return live.get() == &form; });
  // While destroyForms() runs the list is empty, so a release arriving then ends here and the form
  // is left to that method.
  if (at == forms_.end()) return;
  // Held until this method returns, so the form is destroyed only after its entry has left the
  // list.
  std::unique_ptr<QtForm> gone = std::move(*at);
  forms_.erase(at);
}

void QtPlatform::destroyForms() {
  // Taken out first: an element told of its control may still call destroy().
  std::vector<std::unique_ptr<QtForm>> forms = std::move(forms_);
  forms_.clear();
  // Every form is told before the first is freed, so an element called here does not meet a
  // half-freed set of forms.
  for (const auto& form : forms) form->notifyAllDestroyed();
  forms.clear();
}

}  // namespace platform
