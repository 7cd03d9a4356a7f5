#pragma once

// Colours and fonts of the window layer in Qt terms.

#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/Platform.h"

class QWidget;

namespace platform {

// A system colour comes from the application palette, an RGB value as it is.
QColor toQColor(Color color);

// The window system's height convention: negative is the character height in
// pixels, positive the cell height, zero the default size.
QFont toQFont(const Font& font);

// Gives widget its background (filling it when the role is the window's own)
// and the colour of its text.
void applyColors(QWidget& widget, QPalette::ColorRole background, QColor backgroundColor,
                 QPalette::ColorRole foreground, QColor textColor);

// Fonts the program names that a Linux desktop lacks map to metric-compatible
// or close ones.
void installFontSubstitutes();

}  // namespace platform
