#include "platform/qt/QtFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowTitle.h"

namespace platform {
namespace {

QString toQtPatterns(const QString& patterns) {
  QStringList result;
  for (const QString& pattern : patterns.split(';', Qt::SkipEmptyParts)) {
    QString trimmed = pattern.trimmed();
    result << (trimmed == "*.*" ? QString("*") : trimmed);
  }
  return result.join(' ');
}

}  // namespace

QStringList toNameFilters(const Bytes& filter) {
  QStringList parts = toQString(filter).split('|');
  QStringList filters;
  // A description without its pattern (an odd last part) is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = toQtPatterns(parts[i + 1]);
    if (!patterns.isEmpty()) filters << parts[i] + " (" + patterns + ")";
  }
  return filters;
}

std::optional<Bytes> showQtOpenFileDialog(QWidget* owner, const FileDialogRequest& request) {
  QFileDialog dialog(owner, toQString(request.title), pathToQString(request.initialDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Any name is taken, whether it or its folder exists or not: what to do
  // with it is the caller's business.
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters = toNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.fileName.empty()) dialog.selectFile(pathToQString(request.fileName));
  showTitleAsIs(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  // As the system's dialog does unless asked to keep it: the chosen file's
  // folder becomes the current folder, so that a dialog starting in "."
  // starts there next time (a folder that does not exist changes nothing).
  QDir::setCurrent(QFileInfo(chosen.front()).absolutePath());
  return pathToBytes(chosen.front());
}

}  // namespace platform
