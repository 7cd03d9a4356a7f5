// The scan loop: the base file, the start button, the counter, the timer and
// the way from a line of the base to the address field.

#include "scheme/SchemeLooks.h"
#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"

using namespace scheme;

namespace {

constexpr ControlLook startButtonLook{15, 335, 120, 20, msSansSerif, darkRed, noEdge, shown};
constexpr ControlLook openButtonLook{145, 335, 90, 20, msSansSerif, darkRed, noEdge, shown};
constexpr ControlLook intervalEditLook{310, 60, 50, 20, msSansSerif, windowColor, sunkenEdge, shown};
constexpr int noIcon = 0;

}  // namespace

void TClassMainForm_1FEA490::createScanLoop() {
  createButton(StartButton, "StartButton", startButtonLook, startCaption);  // 46
  create(ItemReader, "ItemReader").Index = dtNull();
  THITimer& timer = create(ScanTimer, "ScanTimer", platform_);
  timer.Interval = 6000;
  timer.Enabled = 0;
  timer.AutoStop = 0;
  timer.QueueTicks = 0;
  timer.setUp();
  create(StartDoData, "StartDoData").Data = dtNull();
  createHub(StartHub, "StartHub", 3);
  THIMath& counter = create(CounterMath, "CounterMath");
  counter.Operation = THIMath::addition;
  counter.Operand1 = 0.0;
  counter.Operand2 = 1.0;
  counter.Default = -1.0;
  counter.ResultType = THIMath::integerResult;
  createMessage(EndMessage, "EndMessage", noIcon, endOfScanText);
  create(LinkList, "LinkList");  // no initial lines, no file name
  THIODialog& dialog = create(OpenDialog, "OpenDialog", platform_, *MainForm);
  dialog.Filter = "*|*.*";
  dialog.Title = "Open Dialog";
  dialog.InitialDir = ".";
  dialog.FileName.clear();  // 54
}

void TClassMainForm_1FEA490::createScanControls() {
  createButton(OpenButton, "OpenButton", openButtonLook, openCaption);  // 55
  createReplacer(LinkPrefixReplace, "LinkPrefixReplace", "/", npcPagePrefix(settings_.siteHost));
  createEdit(IntervalEdit, "IntervalEdit", intervalEditLook, "6000");  // 57
}

// Indices as the links carry them; no point looks at them.
void TClassMainForm_1FEA490::linkScanLoop() {
  StartButton->out.Clicked = linkTo<&THIDoData::Emit>(*StartDoData);
  ItemReader->out.ItemRead = linkTo<&THIReplace::Replace>(*LinkPrefixReplace);
  ItemReader->dataIn.Array = linkTo<&THIStrList::Array>(*LinkList, 2);
  ScanTimer->out.Ticked = linkTo<&THIMath::Calculate>(*CounterMath);
  ScanTimer->out.AutoStopped = linkTo<&THIMessage::Show>(*EndMessage);
  StartDoData->out.Emitted = linkTo<&THIHub::Fire>(*StartHub);
  StartDoData->dataIn.Data = linkTo<&THIStrList::Count>(*LinkList, 1);
  StartHub->Out[0] = linkTo<&THIMath::Reset>(*CounterMath, 1);
  StartHub->Out[1] = linkTo<&THITimer::SetAutoStop>(*ScanTimer, 2);
  StartHub->Out[2] = linkTo<&THITimer::Start>(*ScanTimer);
  CounterMath->out.Result = linkTo<&THIArrayRW::Read>(*ItemReader);
  CounterMath->dataIn.Operand1 = linkTo<&THIMath::Value>(*CounterMath);
  OpenDialog->out.Chosen = linkTo<&THIStrList::Load>(*LinkList, 4);
  OpenButton->out.Clicked = linkTo<&THIODialog::Execute>(*OpenDialog);
  LinkPrefixReplace->out.Result = linkTo<&THIEdit::SetText>(*UrlEdit);
  IntervalEdit->out.Changed = linkTo<&THITimer::SetInterval>(*ScanTimer, 3);
  // While a page is still on its way a tick is dropped: the counter and the
  // countdown stay, so the next address waits instead of superseding that
  // page or taking over the NPC id its rows are written with.
  ScanTimer->dataIn.Busy = linkTo<&THIHTTP_Get::Busy>(*Downloader);
}
