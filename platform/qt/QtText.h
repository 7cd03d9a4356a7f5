#pragma once

// Texts at the boundary between the element graph and Qt: Windows-1251 bytes
// on one side, QString on the other; file paths as the file system's bytes.

#include <QString>

#include "platform/Platform.h"

namespace platform {

QString toQString(std::string_view cp1251);
// A character outside Windows-1251 becomes "?" (a language tag nothing, as
// with the system converter).
Bytes toBytes(const QString& text);

QString pathToQString(const Bytes& path);
Bytes pathToBytes(const QString& path);

}  // namespace platform
