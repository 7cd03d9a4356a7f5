/*
 * Replaces Qt's tooltip timing for registered widgets with one shared single-shot delay. Enter on
 * a registered widget makes it the hovered one and starts the delay; when that runs out, the tip
 * is shown for the widget still hovered, and Leave calls it off or hides it. A widget is forgotten
 * when it is removed or destroyed.
 */
#include "platform/qt/QtTooltips.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/QtStyle.h"
#include "platform/qt/QtText.h"

namespace platform {

QtTooltips::QtTooltips() {
  delay_.setSingleShot(true);
  delay_.setInterval(500);
  connect(&delay_, &QTimer::timeout, this, &QtTooltips::show);
}

void QtTooltips::configure(const Font& font, int showAfterMs, int showForMs) {
  QToolTip::setFont(toQFont(font));
  delay_.setInterval(std::max(0, showAfterMs));
  showForMs_ = showForMs > 0 ? showForMs : -1;  // -1: as long as Qt finds right for the text
}

void QtTooltips::add(QWidget& widget, const Bytes& text) {
  // A widget added again only gets a new text; its filter and destroyed connection are already in
  // place.
  if (tips_.count(&widget) == 0) {
    widget.installEventFilter(this);
    connect(&widget, &QObject::destroyed, this, [this, &widget] { forget(&widget); });
  }
  tips_[&widget] = text;
}

void QtTooltips::remove(QWidget& widget) {
  if (tips_.count(&widget) == 0) return;
  widget.removeEventFilter(this);
  disconnect(&widget, &QObject::destroyed, this, nullptr);
  forget(&widget);
}

std::optional<Bytes> QtTooltips::textOf(const QWidget& widget) const {
  auto at = tips_.find(&widget);
  if (at == tips_.end()) return std::nullopt;
  return at->second;
}

bool QtTooltips::eventFilter(QObject* watched, QEvent* event) {
  // The cast holds because add() puts this filter on widgets only.
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::Enter:
      hovered_ = widget;
      delay_.start();
      break;
    case QEvent::Leave:
      if (hovered_ == widget) {
        delay_.stop();
        hovered_ = nullptr;
        QToolTip::hideText();
      }
      break;
    case QEvent::ToolTip:
      return true;  // Qt's own tooltip timing does not apply
    default:
      break;
  }
  return false;
}

void QtTooltips::show() {
  if (!hovered_) return;
  auto at = tips_.find(hovered_);
  if (at == tips_.end()) return;
  // Escaped into rich text: QToolTip would take a text that looks like markup
  // for markup.
  QString tip = "<p style='white-space:pre'>" + toQString(at->second).toHtmlEscaped() + "</p>";
  QToolTip::showText(QCursor::pos(), tip, hovered_, hovered_->rect(), showForMs_);
}

void QtTooltips::forget(QWidget* widget) {
  tips_.erase(widget);
  // On destruction the QPointer already reads null when destroyed is emitted, so comparing
  // pointers alone would leave the delay running.
  if (hovered_ == widget || hovered_.isNull()) {
    delay_.stop();
    hovered_ = nullptr;
  }
}

}  // namespace platform
