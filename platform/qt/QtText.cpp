#include "platform/qt/QtText.h"

#include <QByteArray>
#include <QFile>

#include "platform/Cp1251.h"

namespace platform {

// Straight between the code page's bytes and UTF-16, by its table: each byte
// is one UTF-16 unit, and no converter is opened for a text.
QString toQString(std::string_view cp1251) {
  const SingleByteCodePage& codePage = SingleByteCodePage::windows1251();
  QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : cp1251) *out++ = QChar(codePage.character(static_cast<unsigned char>(byte)));
  return text;
}

// A surrogate pair is one character beyond the code page: one "?", or
// nothing for a language tag; a lone surrogate is no character, one "?".
Bytes toBytes(const QString& text) {
  const SingleByteCodePage& codePage = SingleByteCodePage::windows1251();
  const QChar* at = text.constData();
  const QChar* end = at + text.size();
  Bytes bytes(static_cast<size_t>(text.size()), '\0');  // never more bytes than units
  size_t written = 0;
  while (at != end) {
    char16_t unit = at->unicode();
    ++at;
    if (QChar::isHighSurrogate(unit) && at != end && at->isLowSurrogate()) {
      char32_t character = QChar::surrogateToUcs4(unit, at->unicode());
      ++at;
      if (!SingleByteCodePage::isLanguageTag(character)) bytes[written++] = '?';
      continue;
    }
    int byte = codePage.byteOf(unit);  // never a surrogate's
    bytes[written++] = byte >= 0 ? static_cast<char>(byte) : '?';
  }
  bytes.resize(written);
  return bytes;
}

QString pathToQString(const Bytes& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

Bytes pathToBytes(const QString& path) {
  QByteArray bytes = QFile::encodeName(path);
  return Bytes(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace platform
