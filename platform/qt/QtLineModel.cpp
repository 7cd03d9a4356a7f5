#include "platform/qt/QtLineModel.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/qt/QtText.h"

namespace platform {

namespace {

// Only the model itself receives it, so the number need not be registered.
constexpr QEvent::Type announceEvent = QEvent::User;

// Marks the model as changing for as long as it lives, also when a view's
// reaction throws.
class Changing {
 public:
  explicit Changing(bool& flag) : flag_(flag) { flag_ = true; }
  ~Changing() { flag_ = false; }
  Changing(const Changing&) = delete;
  Changing& operator=(const Changing&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void QtLineModel::setLines(const std::vector<Bytes>& lines) {
  Changing changing(changing_);
  beginResetModel();
  lines_ = LineBlock(lines);
  announced_ = lines_.size();
  endResetModel();
}

void QtLineModel::addLine(std::string_view line) {
  lines_.add(line);
  if (announcementPosted_) return;
  announcementPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(announceEvent));
}

void QtLineModel::announce() const {
  if (changing_ || announced_ == lines_.size()) return;
  Changing changing(changing_);
  // Announcing changes no line: the model is only mutable for its views.
  auto& self = const_cast<QtLineModel&>(*this);
  self.beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(lines_.size()) - 1);
  announced_ = lines_.size();
  self.endInsertRows();
}

int QtLineModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  announce();
  return static_cast<int>(announced_);
}

QVariant QtLineModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(announced_)) return {};
  return toQString(lines_[static_cast<size_t>(index.row())]);
}

bool QtLineModel::event(QEvent* event) {
  if (event->type() != announceEvent) return QAbstractListModel::event(event);
  announcementPosted_ = false;
  announce();
  return true;
}

}  // namespace platform
