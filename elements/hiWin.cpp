/*
 * Carries the life that a visual element shares with its control. setUp takes the adopted control
 * or creates one, applies the common properties, then those of the kind, and settles visibility
 * last, so the window is not shown half configured. Whichever side ends first cuts the tie through
 * control_.
 */
#include "elements/hiWin.h"

#include <utility>

#include "elements/hiHintManager.h"

THIWin::THIWin(platform::Platform& platform, const THIWin* parent) : platform_(platform), parent_(parent) {}

THIWin::~THIWin() {
  platform::Control* control = std::exchange(control_, nullptr);
  if (!control) return;
  // Cleared before destroy, so that the handler cannot write into an element already being
  // destructed.
  control->setDestroyedHandler(nullptr);
  if (tooltip_) platform_.removeTooltip(*control);
  control->destroy();
}

platform::Form* THIWin::parentForm() const { return parent_ ? parent_->form() : nullptr; }

void THIWin::adopt(platform::Control* control) {
  control_ = control;
  if (control_) control_->setDestroyedHandler([this] { control_ = nullptr; });
}

void THIWin::setUp() {
  if (!control_) adopt(createControl());
  if (!control_) return;
  applyBaseProperties();
  applyKindProperties();
  control_->setVisible(Visible == 1 && showsAtSetUp());
}

platform::Font THIWin::fontOf() const {
  // Without a parent form, the element's own font is used even when ParentFont is set.
  if (ParentFont != 0) {
    platform::Form* parent = parentForm();
    if (parent) return parent->font();
  }
  platform::Font font;
  font.name = Font.Name;
  font.height = fontHeight(Font.Size, platform_.screenDpi());
  font.style = Font.Style;
  font.color = Font.Color;
  font.charset = Font.Charset;
  return font;
}

void THIWin::applyBaseProperties() {
  control_->setGeometry({Left, Top, Width, Height});
  control_->setColor(Color);
  control_->setFont(fontOf());
  control_->setSunkenEdge(Ctl3D == 0);
  control_->setEnabled(Enabled != 0);
}

void THIWin::attachTooltip(THIHintManager& hints) {
  if (Hint.empty() || !control_) return;
  hints.attach(*control_, Hint);
  tooltip_ = true;
}
