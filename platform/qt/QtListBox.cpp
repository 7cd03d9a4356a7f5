#include "platform/qt/QtListBox.h"

namespace platform {

QtListBox::QtListBox(QWidget& parent, Release release)
    : QtWidgetControl(new QListView(&parent), {QPalette::Base, QPalette::Text, systemColor(colorWindow)}, true,
                      std::move(release)) {
  model_ = new QtLineModel(&list());
  list().setModel(model_);
  list().setSelectionMode(QAbstractItemView::SingleSelection);
  list().setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control.
  list().setTabKeyNavigation(false);
  list().setUniformItemSizes(true);
  applyEdge(false);
}

void QtListBox::setLines(const std::vector<Bytes>& lines) { model_->setLines(lines); }

// Appending neither selects nor scrolls: the user's place in the list stays.
void QtListBox::addLine(const Bytes& line) { model_->addLine(line); }

void QtListBox::addLine(Bytes&& line) { model_->addLine(std::move(line)); }

int QtListBox::selectedIndex() const {
  QModelIndexList selected = list().selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void QtListBox::applyEdge(bool sunken) {
  list().setFrameStyle(sunken ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

}  // namespace platform
