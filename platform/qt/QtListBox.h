#pragma once

#include <QListWidget>

#include "platform/qt/QtWidgetControl.h"

namespace platform {

// An unsorted single-selection QListWidget.
class QtListBox final : public QtWidgetControl<ListBox> {
 public:
  QtListBox(QWidget& parent, Release release);

  void setLines(const std::vector<Bytes>& lines) override;
  void addLine(const Bytes& line) override;
  std::vector<Bytes> lines() const override;
  int count() const override { return list().count(); }
  int selectedIndex() const override;

 protected:
  void applyEdge(bool sunken) override;

 private:
  QListWidget& list() const { return *static_cast<QListWidget*>(widget()); }
};

}  // namespace platform
