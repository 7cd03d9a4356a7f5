#include "platform/qt/QtText.h"

#include <QByteArray>
#include <QFile>

#include "platform/Cp1251.h"

namespace platform {

QString toQString(const Bytes& cp1251) {
  std::string utf8 = cp1251ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

Bytes toBytes(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return utf8ToCp1251(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString pathToQString(const Bytes& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

Bytes pathToBytes(const QString& path) {
  QByteArray bytes = QFile::encodeName(path);
  return Bytes(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace platform
