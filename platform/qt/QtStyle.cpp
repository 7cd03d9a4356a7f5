#include "platform/qt/QtStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/qt/QtText.h"

namespace platform {
namespace {

// Window-system colour indexes and the palette roles that stand for them.
constexpr std::pair<uint8_t, QPalette::ColorRole> systemRoles[] = {
    {4, QPalette::Window},            // menu
    {5, QPalette::Base},              // window (an edit's background)
    {7, QPalette::WindowText},        // menu text
    {8, QPalette::Text},              // window text
    {13, QPalette::Highlight},        // highlight
    {14, QPalette::HighlightedText},  // highlight text
    {15, QPalette::Button},           // button face
    {16, QPalette::Dark},             // button shadow
    {17, QPalette::PlaceholderText},  // grey text
    {18, QPalette::ButtonText},       // button text
    {20, QPalette::Light},            // button highlight
    {21, QPalette::Shadow},           // 3-D dark shadow
    {22, QPalette::Midlight},         // 3-D light
    {23, QPalette::ToolTipText},      // tooltip text
    {24, QPalette::ToolTipBase},      // tooltip background
};

QPalette::ColorRole systemRole(uint8_t index) {
  for (const auto& [systemIndex, role] : systemRoles) {
    if (systemIndex == index) return role;
  }
  return QPalette::Window;
}

}  // namespace

QColor toQColor(Color color) {
  if ((color >> 24) == 0xFF) return QApplication::palette().color(systemRole(color & 0xFF));
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont toQFont(const Font& font) {
  QFont result = QApplication::font();
  if (!font.name.empty()) result.setFamilies({toQString(font.name)});
  if (font.height < 0) {
    result.setPixelSize(-font.height);
  } else if (font.height > 0) {
    // A cell height: scale the character height until the cell fits.
    result.setPixelSize(font.height);
    int cell = QFontMetrics(result).height();
    if (cell > font.height) result.setPixelSize(std::max(1, font.height * font.height / cell));
  }
  result.setBold(font.style & 1);
  result.setItalic(font.style & 2);
  result.setUnderline(font.style & 4);
  result.setStrikeOut(font.style & 8);
  return result;
}

void applyColors(QWidget& widget, QPalette::ColorRole background, QColor backgroundColor,
                 QPalette::ColorRole foreground, QColor textColor) {
  QPalette palette = widget.palette();
  palette.setColor(background, backgroundColor);
  palette.setColor(foreground, textColor);
  // A child label drawing the text of a button takes the window-text role.
  if (foreground == QPalette::ButtonText) palette.setColor(QPalette::WindowText, textColor);
  widget.setPalette(palette);
  if (background == QPalette::Window) widget.setAutoFillBackground(true);
}

void installFontSubstitutes() {
  const QStringList sans = {"Liberation Sans", "Arimo", "DejaVu Sans"};
  QFont::insertSubstitutions("Arial", sans);
  QFont::insertSubstitutions("MS Sans Serif", sans);
  QFont::insertSubstitutions("Tahoma", sans);
}

}  // namespace platform
