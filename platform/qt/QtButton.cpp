/*
 * A push button whose visible text lives in a child label, with its clicks passed on to one
 * replaceable handler.
 */
#include "platform/qt/QtButton.h"

#include <QHBoxLayout>

#include "platform/qt/QtText.h"

namespace platform {

QtButton::QtButton(QWidget& parent, Release release)
    : QtWidgetControl(new QPushButton(&parent), {QPalette::Button, QPalette::ButtonText, systemColor(colorButtonFace)},
                      true, std::move(release)),
      captionLabel_(new QLabel(&button())) {
  button().setAutoDefault(false);
  button().setDefault(false);
  // Left to guess the format, Qt would render a caption that looks like HTML.
  captionLabel_->setTextFormat(Qt::PlainText);
  captionLabel_->setWordWrap(true);
  captionLabel_->setAlignment(Qt::AlignCenter);
  // The label covers the button, so mouse events have to pass through it.
  captionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(&button());
  layout->setContentsMargins(2, 1, 2, 1);
  layout->addWidget(captionLabel_);
  QObject::connect(&button(), &QPushButton::clicked, [this] { reportClick(); });
}

void QtButton::setCaption(const Bytes& caption) {
  // The bytes are kept so that caption() returns exactly what was given, without converting back
  // from the label.
  caption_ = caption;
  captionLabel_->setText(toQString(caption));
}

void QtButton::reportClick() {
  // A copy: the handler may replace itself.
  auto handler = clickedHandler_;
  if (handler) handler();
}

}  // namespace platform
