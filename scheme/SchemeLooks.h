#pragma once

// The settings the scheme gives its elements, in a form that reads as a
// table: one line of values per control or block finder.

#include <cstdint>
#include <string>

#include "elements/hiWin.h"

namespace scheme {

inline constexpr const char* msSansSerif = "MS Sans Serif";
inline constexpr const char* arial = "Arial";
inline constexpr uint32_t windowColor = platform::systemColor(platform::colorWindow);
inline constexpr uint32_t buttonFaceColor = platform::systemColor(platform::colorButtonFace);
inline constexpr uint32_t darkRed = platform::rgb(130, 0, 0);
inline constexpr int sunkenEdge = 0;  // Ctl3D 0
inline constexpr int noEdge = 1;      // Ctl3D 1
inline constexpr int shown = 1;
inline constexpr int hidden = 0;

struct ControlLook {
  int left;
  int top;
  int width;
  int height;
  const char* font;  // 8 points, regular, black, default character set
  uint32_t color;
  int ctl3D;
  int visible;
};

// Sets every base property; no control of this program is docked, disabled,
// transparent or has a cursor, a tab order or a window style of its own.
inline void applyLook(THIWin& element, const ControlLook& look, const std::string& hint = {}) {
  element.Left = look.left;
  element.Top = look.top;
  element.Width = look.width;
  element.Height = look.height;
  element.Align = 0;
  element.Color = look.color;
  element.Font = TFontRec{look.font, 8, 0, 0, 1};
  element.ParentFont = 0;
  element.Visible = look.visible;
  element.Enabled = 1;
  element.Cursor = 0;
  element.TabOrder = 0;
  element.Ctl3D = look.ctl3D;
  element.WinStyle = 0;
  element.Hint = hint;
  element.Transparent = 0;
}

struct FinderSettings {
  const char* startMarker;
  const char* endMarker;
  bool includeMarkers;
  bool cutFound;
};

}  // namespace scheme
