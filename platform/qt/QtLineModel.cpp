#include "platform/qt/QtLineModel.h"

#include "platform/qt/QtText.h"

namespace platform {

void QtLineModel::setLines(std::vector<Bytes> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

void QtLineModel::addLine(Bytes line) {
  const int row = static_cast<int>(lines_.size());
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back(std::move(line));
  endInsertRows();
}

int QtLineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant QtLineModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
  return toQString(lines_[static_cast<size_t>(index.row())]);
}

}  // namespace platform
