#include "platform/qt/QtLabel.h"

#include <QFontMetrics>

#include "platform/qt/QtText.h"

namespace platform {
namespace {

// A label is one line: a line break in its text (a page title may hold one)
// shows as a blank instead of starting a second line the label has no room
// for.
QString onOneLine(QString text) {
  text.replace("\r\n", " ");
  text.replace('\r', ' ');
  text.replace('\n', ' ');
  return text;
}

}  // namespace

QtLabel::QtLabel(QWidget& parent, Release release)
    : QtWidgetControl(new QLabel(&parent), {QPalette::Window, QPalette::WindowText, systemColor(colorButtonFace)},
                      false, std::move(release)) {
  label().setTextFormat(Qt::PlainText);
  label().setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label().setFocusPolicy(Qt::NoFocus);
  applyEdge(false);
}

void QtLabel::setText(const Bytes& text) {
  // Kept as given: bytes the display cannot show still read back unchanged.
  text_ = text;
  QString shown = onOneLine(toQString(text));
  label().setText(shown);
  // The text's advance and the font's cell height, as the window system
  // measures a text extent.
  QFontMetrics metrics = label().fontMetrics();
  int frame = 2 * label().frameWidth();
  label().resize(metrics.horizontalAdvance(shown) + 1 + frame, metrics.height() + 1 + frame);
}

void QtLabel::applyEdge(bool sunken) {
  label().setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
}

}  // namespace platform
