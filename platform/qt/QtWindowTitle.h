#pragma once

class QWidget;

namespace platform {

// Qt never lets a window's title bar be empty on X11: it shows the
// application's display name (or its name) in place of an empty title, and
// adds the display name to any other title. A window of this program shows
// its own title, exactly, also when that is empty. Call it once the title
// is set, before the window is shown; it creates the window's native window.
void showTitleAsIs(QWidget& window);

}  // namespace platform
