/*
 * Builds the whole program as a graph of elements and takes it down again. The constructor first
 * creates the elements group by group, then links them, then attaches tooltips and focus
 * navigation. The create helpers share one pattern: construct the element into its slot, which
 * also records it for destruction, then assign its properties, and for edits, labels and buttons
 * finish with setUp. The destructor walks that record backwards. The reporter is joined last, as
 * one more target of links, and carries events to the observer.
 */
#include "scheme/hiMainForm_1FEA490.h"

TClassMainForm_1FEA490* ClassMainForm_1FEA490 = nullptr;

// The platform and internet objects are held by reference and the observer by pointer, so all of
// them must outlive the scheme; the observer is still called from the destructor.
TClassMainForm_1FEA490::TClassMainForm_1FEA490(platform::Platform& platform, platform::Internet& internet,
                                               TSchemeSettings settings, THIHintManager* hints,
                                               TSchemeObserver* observer)
    : platform_(platform), internet_(internet), settings_(std::move(settings)), observer_(observer) {
  ClassMainForm_1FEA490 = this;

  // The order of these calls is also the order of destruction, reversed. Moving one changes when
  // its elements are freed, and nothing that takes *MainForm may come before the form.
  createMainForm();              // 1
  createResultAndTitleBranch();  // 2 to 8
  createAddressAndDownload();    // 9, 10
  createDropBranch();            // 11 to 20
  createRowReplacers();          // 21 to 33
  createChanceAndUrlHub();       // 34, 35
  createTrafficMeter();          // 36 to 39
  createTupleAssembly();         // 40 to 45
  createScanLoop();              // 46 to 54
  createScanControls();          // 55 to 57
  createWindowExtras();          // 58 to 61
  createRowGuards();             // 62 to 66

  // Linking starts only once the elements exist, because linkTo receives dereferenced slots and
  // links cross the groups: the scan loop, for example, points at UrlEdit and Downloader.
  linkWindow();
  linkAddressStage();
  linkDropBranch();
  linkRowReplacers();
  linkTupleAssembly();
  linkTitleBranch();
  linkScanLoop();
  linkTrafficMeter();
  linkReporter();

  if (hints) {
    for (THIWin* element : visualElements()) element->attachTooltip(*hints);
  }
  if (platform::Form* form = MainForm->form()) form->enableFocusNavigation();
}

TClassMainForm_1FEA490::~TClassMainForm_1FEA490() {
  // Going backwards frees the controls before the form they were constructed on. The reporter is a
  // member and outlasts this loop, so elements linked to it go first.
  for (auto element = created_.rbegin(); element != created_.rend(); ++element) {
    element->free();
    if (observer_) observer_->destroyed(element->instance);
  }
  // Nobody is left holding a reference to a freed scheme.
  if (ClassMainForm_1FEA490 == this) ClassMainForm_1FEA490 = nullptr;
}

// The pointers are borrowed from the slots and are valid only while the scheme lives.
std::vector<THIWin*> TClassMainForm_1FEA490::visualElements() const {
  return {MainForm.get(),          ResultList.get(),   TitleLabel.get(),    UrlEdit.get(),     MobIdEdit.get(),
          DefaultChanceEdit.get(), TrafficLabel.get(), TupleHeadEdit.get(), CountsEdit.get(),  ChanceEdit.get(),
          StartButton.get(),       OpenButton.get(),   IntervalEdit.get(),  CreditLabel.get(), InfoButton.get()};
}

// These pointers are borrowed too. The reporter tests the list and edit accessors for null before
// use, and a caller should do the same.
TSchemeControls TClassMainForm_1FEA490::controls() const {
  return {MainForm->form(),     UrlEdit->edit(),       IntervalEdit->edit(), DefaultChanceEdit->edit(),
          OpenButton->button(), StartButton->button(), ResultList->listBox()};
}

// The reporter listens on outputs nothing else is linked to.
void TClassMainForm_1FEA490::linkReporter() {
  // Constructed even without an observer, since the reporter tests for one itself. It keeps
  // references to these three elements, so they must exist by now.
  reporter_ = std::make_unique<TSchemeReporter>(observer_, *ResultList, *TitleLabel, *MobIdEdit);
  reporter_->dataIn.Busy = linkTo<&THIHTTP_Get::Busy>(*Downloader);
  reporter_->dataIn.Status = linkTo<&THIHTTP_Get::Status>(*Downloader);
  reporter_->dataIn.Reason = linkTo<&THIHTTP_Get::Reason>(*Downloader);
  reporter_->dataIn.ReasonText = linkTo<&THIHTTP_Get::ReasonText>(*Downloader);
  reporter_->dataIn.RetryAfter = linkTo<&THIHTTP_Get::RetryAfter>(*Downloader);
  Downloader->out.Finished = linkTo<&TSchemeReporter::PageFinished>(*reporter_);
  RowCheck->out.Refused = linkTo<&TSchemeReporter::RowRefused>(*reporter_);
  PageGuard->out.Failed = linkTo<&TSchemeReporter::PageTooBig>(*reporter_);
  EndMessage->out.Answered = linkTo<&TSchemeReporter::EndNoticeAnswered>(*reporter_);
}

// The slot must be a member of the scheme: create stores a reference to it, which the destructor
// uses to reset it.
THIEdit& TClassMainForm_1FEA490::createEdit(std::unique_ptr<THIEdit>& slot, std::string_view instance,
                                            const scheme::ControlLook& look, std::string initialText) {
  THIEdit& edit = create(slot, instance, platform_, *MainForm);
  scheme::applyLook(edit, look);
  edit.InitialText = std::move(initialText);
  // The look and the initial text have to be assigned before this call, which sets the control up
  // from its properties.
  edit.setUp();
  return edit;
}

THILabel& TClassMainForm_1FEA490::createLabel(std::unique_ptr<THILabel>& slot, std::string_view instance,
                                              const scheme::ControlLook& look, std::string caption) {
  THILabel& label = create(slot, instance, platform_, *MainForm);
  scheme::applyLook(label, look);
  label.Caption = std::move(caption);
  label.setUp();
  return label;
}

THIButton& TClassMainForm_1FEA490::createButton(std::unique_ptr<THIButton>& slot, std::string_view instance,
                                                const scheme::ControlLook& look, std::string caption) {
  THIButton& button = create(slot, instance, platform_, *MainForm);
  scheme::applyLook(button, look);
  button.Caption = std::move(caption);
  button.Data = dtNull();
  button.setUp();
  return button;
}

THIMessage& TClassMainForm_1FEA490::createMessage(std::unique_ptr<THIMessage>& slot, std::string_view instance,
                                                  int icon, std::string text) {
  THIMessage& message = create(slot, instance, platform_, *MainForm);
  message.Text = std::move(text);
  message.Caption.clear();
  message.Buttons = 0;
  message.Icon = icon;
  message.DefaultButton = 0;
  return message;
}

void TClassMainForm_1FEA490::createFinder(std::unique_ptr<THIBlockFind>& slot, std::string_view instance,
                                          const scheme::FinderSettings& settings) {
  THIBlockFind& finder = create(slot, instance);
  finder.StartMarker = settings.startMarker;
  finder.EndMarker = settings.endMarker;
  finder.IncludeMarkers = settings.includeMarkers;
  finder.CutFound = settings.cutFound;
  finder.InsertText.clear();
  finder.UseCondition = false;
}

void TClassMainForm_1FEA490::createReplacer(std::unique_ptr<THIReplace>& slot, std::string_view instance,
                                            std::string pattern, std::string replacement) {
  THIReplace& replacer = create(slot, instance);
  replacer.Pattern = std::move(pattern);
  replacer.Replacement = std::move(replacement);
}

void TClassMainForm_1FEA490::createHub(std::unique_ptr<THIHub>& slot, std::string_view instance, int outCount) {
  // The count must be set before linking, as the link step indexes Out directly: StartHub gets 3
  // outputs and uses Out[0] to Out[2].
  create(slot, instance).setOutCount(outCount);
}

void TClassMainForm_1FEA490::createFormat(std::unique_ptr<THIFormatStr>& slot, std::string_view instance,
                                          int paramCount, std::string mask) {
  THIFormatStr& format = create(slot, instance);
  // Sizes the parameters before the link step indexes Params; TrafficFormat, with 2, has Params[0]
  // linked there.
  format.setParamCount(paramCount);
  format.Mask = std::move(mask);
}
