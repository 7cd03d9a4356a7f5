#include "scheme/ProgramRun.h"

#include "elements/hiHintManager.h"
#include "scheme/SchemeTexts.h"

void showInformationBox(platform::Platform& platform) {
  platform::MessageBoxRequest request;
  request.text = scheme::informationText;
  request.caption = scheme::informationTitle;
  request.buttons = 0;
  request.icon = platform::MessageIcon::None;
  request.owned = false;
  platform.showMessageBox(nullptr, request);
}

void runScheme(platform::Platform& platform, platform::Internet& internet, TSchemeObserver* observer) {
  THIHintManager hints(platform);
  auto scheme = std::make_unique<TClassMainForm_1FEA490>(platform, internet, &hints, observer);
  ClassMainForm_1FEA490 = scheme.get();
  ClassMainForm_1FEA490->MainForm->Start();
  platform.runLoop();
  // Closing the window has made the routines inert; a loop that ended any
  // other way must not let the teardown fire events either.
  goInert();
  scheme.reset();
}
