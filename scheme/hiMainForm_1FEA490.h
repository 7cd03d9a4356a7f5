#pragma once

// The scheme object: creates every element of the program, sets its
// properties, joins the elements with links and frees them again. Nothing in
// the program runs except through what is set up here.
//
// Construction fires nothing: the event call and data pull routines stay inert
// until MainForm->Start().

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "download/hiHTTP_Get.h"
#include "elements/hiArrayRW.h"
#include "elements/hiButton.h"
#include "elements/hiCase.h"
#include "elements/hiConvertor.h"
#include "elements/hiDoData.h"
#include "elements/hiEdit.h"
#include "elements/hiHintManager.h"
#include "elements/hiHub.h"
#include "elements/hiLabel.h"
#include "elements/hiListBox.h"
#include "elements/hiMainForm.h"
#include "elements/hiMath.h"
#include "elements/hiMemory.h"
#include "elements/hiMessage.h"
#include "elements/hiODialog.h"
#include "elements/hiStrList.h"
#include "elements/hiTimer.h"
#include "internet/Internet.h"
#include "platform/Platform.h"
#include "scheme/SchemeLooks.h"
#include "scheme/SchemeObserver.h"
#include "scheme/SchemeReporter.h"
#include "scheme/SchemeSettings.h"
#include "scheme/hiCellCheck.h"
#include "scheme/hiPageGuard.h"
#include "scheme/hiRowCheck.h"
#include "text/hiBlockFind.h"
#include "text/hiFormatStr.h"
#include "text/hiReplace.h"

// The controls a user of the window works with, as the window layer has
// them: what a program driving the scheme as a user would types into, clicks
// and reads.
struct TSchemeControls {
  platform::Form* window = nullptr;
  platform::Edit* address = nullptr;        // a page address, or the address the scan is on
  platform::Edit* period = nullptr;         // the scan period in ms
  platform::Edit* defaultChance = nullptr;  // the chance of rows that show none
  platform::Button* openBase = nullptr;
  platform::Button* startScan = nullptr;
  platform::ListBox* results = nullptr;
};

class TClassMainForm_1FEA490 {
 public:
  // hints: the program's tooltip manager; without one no tooltip is
  // registered (a program without a screen needs none). observer: told what
  // happens, if given.
  TClassMainForm_1FEA490(platform::Platform& platform, platform::Internet& internet, TSchemeSettings settings = {},
                         THIHintManager* hints = nullptr, TSchemeObserver* observer = nullptr);
  // Frees the elements in exactly the reverse order of their creation.
  ~TClassMainForm_1FEA490();
  TClassMainForm_1FEA490(const TClassMainForm_1FEA490&) = delete;
  TClassMainForm_1FEA490& operator=(const TClassMainForm_1FEA490&) = delete;

  // In creation order.
  std::unique_ptr<THIMainForm> MainForm;
  std::unique_ptr<THIListBox> ResultList;
  std::unique_ptr<THIBlockFind> TitleFind;
  std::unique_ptr<THILabel> TitleLabel;
  std::unique_ptr<THIMemory> TitleMemory;
  std::unique_ptr<THICase> TitleCase;
  std::unique_ptr<THIDoData> TitleDoData;
  std::unique_ptr<THIConvertor> TitleConvertor;
  std::unique_ptr<THIEdit> UrlEdit;
  std::unique_ptr<THIHTTP_Get> Downloader;
  std::unique_ptr<THIConvertor> DropConvertor;
  std::unique_ptr<THIBlockFind> DropBlockFind;
  std::unique_ptr<THIMemory> DropMemory;
  std::unique_ptr<THICase> DropCase;
  std::unique_ptr<THIDoData> DropDoData;
  std::unique_ptr<THIBlockFind> RowFind;
  std::unique_ptr<THIHub> RowHub;
  std::unique_ptr<THIBlockFind> ItemIdFind;
  std::unique_ptr<THIBlockFind> CountsFind;
  std::unique_ptr<THIBlockFind> ChanceFind;
  std::unique_ptr<THIReplace> ItemOpenReplace;
  std::unique_ptr<THIReplace> ItemStyleReplace;
  std::unique_ptr<THIReplace> CountsHeadReplace;
  std::unique_ptr<THIReplace> CountsTailReplace;
  std::unique_ptr<THIReplace> ChanceHeadReplace;
  std::unique_ptr<THIReplace> ChancePercentReplace;
  std::unique_ptr<THIReplace> CountsDashReplace;
  std::unique_ptr<THIEdit> MobIdEdit;
  std::unique_ptr<THIReplace> UrlPrefixReplace;
  std::unique_ptr<THIReplace> ChanceTailReplace;
  std::unique_ptr<THIReplace> ItemMobReplace;
  std::unique_ptr<THIReplace> ItemEqualsReplace;
  std::unique_ptr<THIReplace> ChanceDashReplace;
  std::unique_ptr<THIEdit> DefaultChanceEdit;
  std::unique_ptr<THIHub> UrlHub;
  std::unique_ptr<THIFormatStr> TrafficFormat;
  std::unique_ptr<THIMemory> EndKbMemory;
  std::unique_ptr<THIMath> ProgressKbMath;
  std::unique_ptr<THILabel> TrafficLabel;
  std::unique_ptr<THIFormatStr> RowFormat;
  std::unique_ptr<THIEdit> TupleHeadEdit;
  std::unique_ptr<THIEdit> CountsEdit;
  std::unique_ptr<THIEdit> ChanceEdit;
  std::unique_ptr<THIHub> DownloadHub;
  std::unique_ptr<THIReplace> TitleSuffixReplace;
  std::unique_ptr<THIButton> StartButton;
  std::unique_ptr<THIArrayRW> ItemReader;
  std::unique_ptr<THITimer> ScanTimer;
  std::unique_ptr<THIDoData> StartDoData;
  std::unique_ptr<THIHub> StartHub;
  std::unique_ptr<THIMath> CounterMath;
  std::unique_ptr<THIMessage> EndMessage;
  std::unique_ptr<THIStrList> LinkList;
  std::unique_ptr<THIODialog> OpenDialog;
  std::unique_ptr<THIButton> OpenButton;
  std::unique_ptr<THIReplace> LinkPrefixReplace;
  std::unique_ptr<THIEdit> IntervalEdit;
  std::unique_ptr<THILabel> CreditLabel;
  std::unique_ptr<THIMessage> NoticeMessage;
  std::unique_ptr<THIMessage> InfoMessage;
  std::unique_ptr<THIButton> InfoButton;
  // The row guards: no remote text reaches the SQL, no row borrows a cell of
  // the row before it, and no row's cells make the formatter's work grow
  // beyond their size.
  std::unique_ptr<THIRowCheck> RowCheck;
  std::unique_ptr<THIDoData> HeadClearDoData;
  std::unique_ptr<THIDoData> CountsClearDoData;
  std::unique_ptr<THICellCheck> CellCheck;
  // No page, however big, takes the program and the harvest with it.
  std::unique_ptr<THIPageGuard> PageGuard;

  // The 15 visual elements, in creation order.
  std::vector<THIWin*> visualElements() const;
  TSchemeControls controls() const;

 private:
  struct Created {
    std::string_view instance;
    std::function<void()> free;
  };

  template <class Kind, class... Arguments>
  Kind& create(std::unique_ptr<Kind>& slot, std::string_view instance, Arguments&&... arguments) {
    slot = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
    created_.push_back({instance, [&slot] { slot.reset(); }});
    if (observer_) observer_->created(instance);
    return *slot;
  }

  // One element of a kind, with its settings; a visual one is set up at once.
  THIEdit& createEdit(std::unique_ptr<THIEdit>& slot, std::string_view instance, const scheme::ControlLook& look,
                      std::string initialText);
  THILabel& createLabel(std::unique_ptr<THILabel>& slot, std::string_view instance, const scheme::ControlLook& look,
                        std::string caption);
  THIButton& createButton(std::unique_ptr<THIButton>& slot, std::string_view instance, const scheme::ControlLook& look,
                          std::string caption);
  THIMessage& createMessage(std::unique_ptr<THIMessage>& slot, std::string_view instance, int icon, std::string text);
  void createFinder(std::unique_ptr<THIBlockFind>& slot, std::string_view instance,
                    const scheme::FinderSettings& settings);
  void createReplacer(std::unique_ptr<THIReplace>& slot, std::string_view instance, std::string pattern,
                      std::string replacement);
  void createHub(std::unique_ptr<THIHub>& slot, std::string_view instance, int outCount);
  void createFormat(std::unique_ptr<THIFormatStr>& slot, std::string_view instance, int paramCount, std::string mask);

  // Creation, in creation order, one run of the order at a time.
  void createMainForm();
  void createResultAndTitleBranch();
  void createAddressAndDownload();
  void createDropBranch();
  void createRowReplacers();
  void createChanceAndUrlHub();
  void createTrafficMeter();
  void createTupleAssembly();
  void createScanLoop();
  void createScanControls();
  void createWindowExtras();
  void createRowGuards();

  // The links, one group of the scheme at a time.
  void linkWindow();
  void linkAddressStage();
  void linkDropBranch();
  void linkRowReplacers();
  void linkTupleAssembly();
  void linkTitleBranch();
  void linkScanLoop();
  void linkTrafficMeter();
  void linkReporter();

  platform::Platform& platform_;
  platform::Internet& internet_;
  const TSchemeSettings settings_;
  TSchemeObserver* observer_;
  std::unique_ptr<TSchemeReporter> reporter_;
  std::vector<Created> created_;
};

// The process-wide reference to the scheme object: the constructor stores
// itself here before it creates any element, the program entry stores the
// finished object again and frees it through it at the end.
extern TClassMainForm_1FEA490* ClassMainForm_1FEA490;
