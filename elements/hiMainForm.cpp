/*
 * Ties the main window to the life of the event routines: Start makes them live and runs the start
 * handlers, and closing makes them inert and quits the loop. The constructor adopts the form
 * itself, so the inherited setUp finds a control and asks for none.
 */
#include "elements/hiMainForm.h"

namespace {

bool knownBorderStyle(int style) {
  return style >= static_cast<int>(platform::BorderStyle::None) &&
         style <= static_cast<int>(platform::BorderStyle::SizeToolWin);
}

}  // namespace

THIMainForm::THIMainForm(platform::Platform& platform) : THIWin(platform, nullptr) {
  platform::Form* form = platform.createForm();
  adopt(form);
  if (form) {
    form->setVisible(false);
    form->setCloseHandler([this] { closed(); });
  }
  addStartHandler(&THIMainForm::started, this);
}

THIMainForm::~THIMainForm() {
  // The start handler and the close handler both hold this element, so both go before it does.
  removeStartHandlers(this);
  if (form()) form()->setCloseHandler(nullptr);
}

void THIMainForm::applyKindProperties() {
  platform::Form* window = form();
  window->setCaption(Caption);
  // A number outside the enumeration leaves the form's border as it was.
  if (knownBorderStyle(BorderStyle)) window->setBorderStyle(static_cast<platform::BorderStyle>(BorderStyle));
  if (!Icon.empty()) window->setIcon(Icon);
}

void THIMainForm::Start() {
  if (HideInTaskbar == 0) platform().showApplication(Caption);
  goLive();
  runStartHandlers();
  // A window closed from inside Started stays closed.
  if (form() && isLive() && Visible == 1) form()->setVisible(true);
}

void THIMainForm::started(void* element) { fireNull(static_cast<THIMainForm*>(element)->out.Started); }

void THIMainForm::closed() {
  goInert();
  platform().quit();
}
