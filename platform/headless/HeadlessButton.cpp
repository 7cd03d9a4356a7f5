#include "platform/headless/HeadlessButton.h"

namespace platform {

void HeadlessButton::click() {
  if (!enabled_) return;
  // A copy: the handler may replace itself.
  auto handler = clickedHandler_;
  if (handler) handler();
}

}  // namespace platform
