/*
 * Sets up the platform's tooltips once, in the constructor, and afterwards passes each control and
 * its hint straight on, keeping no list of its own.
 */
#include "elements/hiHintManager.h"

#include "elements/Share.h"

THIHintManager::THIHintManager(platform::Platform& platform) : platform_(platform) {
  platform::Font font;
  font.name = "Tahoma";
  font.height = fontHeight(8, platform.screenDpi());
  font.color = platform::systemColor(platform::colorInfoText);
  platform.configureTooltips(font, showAfterMs, showForMs);
}

void THIHintManager::attach(platform::Control& control, const std::string& hint) {
  platform_.addTooltip(control, hint);
}
