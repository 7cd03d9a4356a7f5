#pragma once

#include <QListView>

#include "platform/qt/QtLineModel.h"
#include "platform/qt/QtWidgetControl.h"

namespace platform {

// An unsorted single-selection list view over the lines as bytes.
class QtListBox final : public QtWidgetControl<ListBox> {
 public:
  QtListBox(QWidget& parent, Release release);

  void setLines(const std::vector<Bytes>& lines) override;
  void addLine(std::string_view line) override;
  const LineBlock& lineBlock() const override { return model_->lines(); }
  int selectedIndex() const override;

 protected:
  void applyEdge(bool sunken) override;

 private:
  QListView& list() const { return *static_cast<QListView*>(widget()); }

  QtLineModel* model_;  // owned by the view
};

}  // namespace platform
