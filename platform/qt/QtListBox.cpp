#include "platform/qt/QtListBox.h"

namespace platform {

namespace {

// A list view that hears of the lines appended meanwhile before it handles
// any event: whatever it does (lay out, paint, take a click) it does on all
// of them, as it did when it was told of each line at once.
class AnnouncedListView final : public QListView {
 public:
  explicit AnnouncedListView(QWidget& parent) : QListView(&parent) {
    model_ = new QtLineModel(this);  // the view hears of its new child before it is one
    setModel(model_);
  }
  QtLineModel& lineModel() const { return *model_; }

 protected:
  bool event(QEvent* event) override {
    if (model_) model_->announce();
    return QListView::event(event);
  }
  bool viewportEvent(QEvent* event) override {
    model_->announce();
    return QListView::viewportEvent(event);
  }

 private:
  QtLineModel* model_ = nullptr;  // owned by the view
};

}  // namespace

QtListBox::QtListBox(QWidget& parent, Release release)
    : QtWidgetControl(new AnnouncedListView(parent), {QPalette::Base, QPalette::Text, systemColor(colorWindow)}, true,
                      std::move(release)),
      model_(&static_cast<AnnouncedListView&>(list()).lineModel()) {
  list().setSelectionMode(QAbstractItemView::SingleSelection);
  list().setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control.
  list().setTabKeyNavigation(false);
  list().setUniformItemSizes(true);
  applyEdge(false);
}

void QtListBox::setLines(const std::vector<Bytes>& lines) { model_->setLines(lines); }

// Appending neither selects nor scrolls: the user's place in the list stays.
void QtListBox::addLine(std::string_view line) { model_->addLine(line); }

int QtListBox::selectedIndex() const {
  QModelIndexList selected = list().selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void QtListBox::applyEdge(bool sunken) {
  list().setFrameStyle(sunken ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

}  // namespace platform
