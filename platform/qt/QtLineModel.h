#pragma once

#include <QAbstractListModel>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// The lines of a list box as the bytes they were given, turned into text only
// when the view asks for one it shows: a list of many thousand lines costs
// the bytes and no text object per line.
class QtLineModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setLines(std::vector<Bytes> lines);
  void addLine(Bytes line);
  const std::vector<Bytes>& lines() const { return lines_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Bytes> lines_;
};

}  // namespace platform
