/*
 * Reaches a control's widget by a cross-cast from Control to QtControlAccess.
 */
#include "platform/qt/QtWidgetControl.h"

namespace platform {

QWidget* widgetOf(const Control& control) {
  auto* access = dynamic_cast<const QtControlAccess*>(&control);
  return access ? access->widget() : nullptr;
}

}  // namespace platform
