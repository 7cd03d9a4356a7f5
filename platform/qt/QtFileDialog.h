#pragma once

#include <QStringList>
#include <optional>

#include "platform/Platform.h"

class QWidget;

namespace platform {

// A modal open-file dialog, Qt's own so that it works on every platform
// plugin. The full path chosen, as the file system's bytes, or nothing when
// cancelled. It takes a name whose file or folder does not exist, and a
// confirmed choice makes the chosen file's folder the current folder.
std::optional<Bytes> showQtOpenFileDialog(QWidget* owner, const FileDialogRequest& request);

// "description|pattern|..." as Qt name filters ("description (patterns)").
// Patterns follow the window system: ";" separates them and "*.*" matches
// every file, also one without a dot.
QStringList toNameFilters(const Bytes& filter);

}  // namespace platform
