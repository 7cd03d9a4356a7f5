#pragma once

#include <QLabel>

#include "platform/qt/QtWidgetControl.h"

namespace platform {

// A QLabel that always shows plain text on one line (page titles come from
// remote pages) and takes the size of its text plus one pixel each time the
// text is set.
class QtLabel final : public QtWidgetControl<Label> {
 public:
  QtLabel(QWidget& parent, Release release);

  void setText(const Bytes& text) override;
  Bytes text() const override { return text_; }

 protected:
  void applyEdge(bool sunken) override;

 private:
  QLabel& label() const { return *static_cast<QLabel*>(widget()); }

  Bytes text_;
};

}  // namespace platform
