#include "platform/qt/QtListBox.h"

#include "platform/qt/QtText.h"

namespace platform {

QtListBox::QtListBox(QWidget& parent, Release release)
    : QtWidgetControl(new QListWidget(&parent), {QPalette::Base, QPalette::Text, systemColor(colorWindow)}, true,
                      std::move(release)) {
  list().setSelectionMode(QAbstractItemView::SingleSelection);
  list().setSortingEnabled(false);
  // Tab leaves the list for the next control.
  list().setTabKeyNavigation(false);
  list().setUniformItemSizes(true);
  applyEdge(false);
}

void QtListBox::setLines(const std::vector<Bytes>& lines) {
  list().clear();
  for (const Bytes& line : lines) list().addItem(toQString(line));
}

void QtListBox::addLine(const Bytes& line) {
  // addItem neither selects nor scrolls: the user's place in the list stays.
  list().addItem(toQString(line));
}

std::vector<Bytes> QtListBox::lines() const {
  std::vector<Bytes> result;
  result.reserve(static_cast<size_t>(list().count()));
  for (int row = 0; row < list().count(); ++row) result.push_back(toBytes(list().item(row)->text()));
  return result;
}

int QtListBox::selectedIndex() const {
  QList<QListWidgetItem*> selected = list().selectedItems();
  return selected.isEmpty() ? -1 : list().row(selected.front());
}

void QtListBox::applyEdge(bool sunken) {
  list().setFrameStyle(sunken ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

}  // namespace platform
