// The main window, its credit line, the two boxes of the window and the INFO
// button.

#include "scheme/SchemeLooks.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"

using namespace scheme;

namespace {

constexpr ControlLook mainFormLook{0, 0, 416, 403, msSansSerif, buttonFaceColor, noEdge, shown};
constexpr ControlLook creditLabelLook{255, 335, 127, 17, msSansSerif, buttonFaceColor, noEdge, shown};
constexpr ControlLook infoButtonLook{340, 30, 55, 20, msSansSerif, buttonFaceColor, noEdge, shown};
constexpr int informationIcon = 4;

}  // namespace

// Runs before the other creation steps, because the controls and message boxes are constructed
// with a reference to MainForm.
void TClassMainForm_1FEA490::createMainForm() {
  THIMainForm& form = create(MainForm, "MainForm", platform_);
  applyLook(form, mainFormLook);
  form.Caption = windowCaption;
  form.BorderStyle = static_cast<int>(platform::BorderStyle::Sizeable);
  form.Icon = "TOPICON";
  form.AlphaBlend = 255;
  form.WindowState = 0;
  form.HideInTaskbar = 0;
  form.DragAnywhere = 0;
  form.SavePosition.clear();
  form.ClientSize = 0;
  // Comes last so that the look, caption and border assigned above are in place when the form is
  // set up.
  form.setUp();
}

void TClassMainForm_1FEA490::createWindowExtras() {
  createLabel(CreditLabel, "CreditLabel", creditLabelLook, creditText);  // 58
  createMessage(NoticeMessage, "NoticeMessage", informationIcon, startUpNotice);
  // The example address uses the host this scheme was constructed with, so the box matches the
  // addresses the scan builds.
  createMessage(InfoMessage, "InfoMessage", informationIcon, infoText(npcPagePrefix(settings_.siteHost)));
  createButton(InfoButton, "InfoButton", infoButtonLook, "INFO");  // 61
}

void TClassMainForm_1FEA490::linkWindow() {
  // The notice hangs on the form's Started output, so constructing the scheme shows no box.
  MainForm->out.Started = linkTo<&THIMessage::Show>(*NoticeMessage);
  InfoButton->out.Clicked = linkTo<&THIMessage::Show>(*InfoMessage);
}
