#pragma once

#include <QAbstractListModel>
#include <string_view>
#include <vector>

#include "platform/LineBlock.h"
#include "platform/Platform.h"

namespace platform {

// The lines of a list box as the bytes they were given, turned into text only
// when the view asks for one it shows: a list of many thousand lines costs
// the bytes, in a line block, and no text object or string per line.
//
// A page brings thousands of lines at once, and a view told of each one
// alone would lay itself out for each. Lines appended one after another are
// kept at once but announced together: when the loop next runs, or as soon
// as anyone asks for the rows. The rows the model reports change only inside
// the announcement, as Qt's models must.
class QtLineModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setLines(const std::vector<Bytes>& lines);
  // Keeps the line's bytes in the block: the one copy it costs.
  void addLine(std::string_view line);
  // Every line, announced or not.
  const LineBlock& lines() const { return lines_; }
  // Tells the views of the lines appended since they last heard.
  void announce() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  bool event(QEvent* event) override;

 private:
  LineBlock lines_;
  // The rows the views know of: the first lines.
  mutable size_t announced_ = 0;
  // Inside an announcement or a reset: rowCount then reports without
  // announcing, whoever asks.
  mutable bool changing_ = false;
  bool announcementPosted_ = false;
};

}  // namespace platform
