/*
 * Fills a platform list box from Strings at set-up and appends to it later; the lines live only in
 * the control and are lost with it.
 */
#include "elements/hiListBox.h"

#include "elements/TextLines.h"

THIListBox::THIListBox(platform::Platform& platform, const THIWin& parent) : THIWin(platform, &parent) {}

platform::Control* THIListBox::createControl() {
  platform::Form* form = parentForm();
  return form ? form->createListBox() : nullptr;
}

void THIListBox::applyKindProperties() { listBox()->setLines(splitLines(Strings)); }

void THIListBox::Add(TData& data, uint16_t) {
  // The text goes in as one line: unlike Strings, it is not split here.
  lookAtString(data, dataIn.Text, [this](std::string_view line) {
    if (listBox()) listBox()->addLine(line);
  });
}

std::vector<std::string> THIListBox::lines() const {
  return listBox() ? listBox()->lines() : std::vector<std::string>{};
}
