// The life of the scheme: construction in creation order with nothing fired,
// the start (the notice before the window), closing, teardown in reverse
// creation order, and the program entry around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "platform/headless/HeadlessCast.h"
#include "scheme/ProgramRun.h"
#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"
#include "tests/support/FakeInternet.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The names recorder.creations is compared with, so position counts as much as spelling. The same
// list turned round is the expected teardown, and the program entry test uses it too: an element
// added to the scheme or moved in it needs its place here, or every test that compares the order
// fails.
const Lines creationOrder = {"MainForm",
                             "ResultList",
                             "TitleFind",
                             "TitleLabel",
                             "TitleMemory",
                             "TitleCase",
                             "TitleDoData",
                             "TitleConvertor",
                             "UrlEdit",
                             "Downloader",
                             "DropConvertor",
                             "DropBlockFind",
                             "DropMemory",
                             "DropCase",
                             "DropDoData",
                             "RowFind",
                             "RowHub",
                             "ItemIdFind",
                             "CountsFind",
                             "ChanceFind",
                             "ItemOpenReplace",
                             "ItemStyleReplace",
                             "CountsHeadReplace",
                             "CountsTailReplace",
                             "ChanceHeadReplace",
                             "ChancePercentReplace",
                             "CountsDashReplace",
                             "MobIdEdit",
                             "UrlPrefixReplace",
                             "ChanceTailReplace",
                             "ItemMobReplace",
                             "ItemEqualsReplace",
                             "ChanceDashReplace",
                             "DefaultChanceEdit",
                             "UrlHub",
                             "TrafficFormat",
                             "EndKbMemory",
                             "ProgressKbMath",
                             "TrafficLabel",
                             "RowFormat",
                             "TupleHeadEdit",
                             "CountsEdit",
                             "ChanceEdit",
                             "DownloadHub",
                             "TitleSuffixReplace",
                             "StartButton",
                             "ItemReader",
                             "ScanTimer",
                             "StartDoData",
                             "StartHub",
                             "CounterMath",
                             "EndMessage",
                             "LinkList",
                             "OpenDialog",
                             "OpenButton",
                             "LinkPrefixReplace",
                             "IntervalEdit",
                             "CreditLabel",
                             "NoticeMessage",
                             "InfoMessage",
                             "InfoButton",
                             "RowCheck",
                             "HeadClearDoData",
                             "CountsClearDoData",
                             "CellCheck",
                             "PageGuard"};

// Works on a copy, since the parameter is taken by value, and so leaves the const creationOrder as
// it is.
Lines reversed(Lines lines) {
  std::reverse(lines.begin(), lines.end());
  return lines;
}

class SchemeLifecycle : public schemetest::SchemeFixture {};

// The creations are read before the reset and the destructions after it, for the reset is what
// produces them. The global pointer is checked on both sides: it holds this scheme while it lives
// and null afterwards.
TEST_F(SchemeLifecycle, ElementsAreMadeInCreationOrderAndFreedInReverse) {
  EXPECT_EQ(recorder.creations, creationOrder);
  EXPECT_EQ(ClassMainForm_1FEA490, scheme.get());
  // Destroyed here instead of in the fixture's teardown, so that the test still runs when the
  // elements go and can read what was recorded.
  scheme.reset();
  EXPECT_EQ(recorder.destructions, reversed(creationOrder));
  EXPECT_EQ(ClassMainForm_1FEA490, nullptr) << "no reference to a freed scheme is left";
}

// startWindow is not called, so everything below describes the state between construction and
// start: controls already exist, yet no window, message box or download does.
TEST_F(SchemeLifecycle, BuildingFiresNothingAndShowsNothing) {
  EXPECT_FALSE(isLive());
  EXPECT_TRUE(platform.messageBoxes().empty());
  EXPECT_FALSE(platform.applicationShown());
  for (THIWin* element : scheme->visualElements()) {
    // An element with no control ends the test here, because the tooltip check further down
    // dereferences one.
    ASSERT_NE(element->control(), nullptr);
  }
  EXPECT_FALSE(scheme->MainForm->form()->visible()) << "the window waits for the start";
  // The one tooltip belongs to UrlEdit and holds an example page address. A second tooltip
  // anywhere in the scheme changes the count.
  EXPECT_EQ(platform.tooltipCount(), 1u);
  EXPECT_EQ(platform.tooltipOf(*scheme->UrlEdit->control()), pageAddress("253653"));
  EXPECT_FALSE(downloaderBusy());
}

TEST_F(SchemeLifecycle, ControlsCarryTheirFontColourAndEdge) {
  using platform::rgb;
  using platform::systemColor;
  const uint32_t window = systemColor(platform::colorWindow);
  const uint32_t buttonFace = systemColor(platform::colorButtonFace);
  // One row of expected looks: the element, its font name, its background colour and whether its
  // edge is sunken. Size, weight and text colour are the same for all rows and are compared in the
  // loop.
  struct Look {
    THIWin* element;
    const char* font;
    uint32_t color;
    bool sunken;
  };
  auto& s = *scheme;
  // Row i is checked against visualElements()[i], so the rows have to stand in creation order with
  // the elements that have no control left out.
  const std::vector<Look> table = {
      {s.MainForm.get(), "MS Sans Serif", buttonFace, false},
      {s.ResultList.get(), "MS Sans Serif", window, true},
      {s.TitleLabel.get(), "MS Sans Serif", buttonFace, false},
      {s.UrlEdit.get(), "MS Sans Serif", window, true},
      {s.MobIdEdit.get(), "Arial", window, true},
      {s.DefaultChanceEdit.get(), "Arial", window, true},
      {s.TrafficLabel.get(), "Arial", buttonFace, false},
      {s.TupleHeadEdit.get(), "Arial", window, true},
      {s.CountsEdit.get(), "Arial", window, true},
      {s.ChanceEdit.get(), "Arial", window, true},
      {s.StartButton.get(), "MS Sans Serif", rgb(130, 0, 0), false},
      {s.OpenButton.get(), "MS Sans Serif", rgb(130, 0, 0), false},
      {s.IntervalEdit.get(), "MS Sans Serif", window, true},
      {s.CreditLabel.get(), "MS Sans Serif", buttonFace, false},
      {s.InfoButton.get(), "MS Sans Serif", buttonFace, false},
  };
  // Fatal on purpose: the loop indexes visualElements() with the table's index, and a shorter list
  // would be read past its end.
  ASSERT_EQ(table.size(), s.visualElements().size());
  for (size_t i = 0; i < table.size(); ++i) {
    // Adds the row's index to the failure messages, since the expectations below are the same
    // lines for each element.
    SCOPED_TRACE(i);
    const platform::Control& control = *table[i].element->control();
    EXPECT_EQ(table[i].element, s.visualElements()[i]) << "the table follows creation order";
    // The height follows from the size: 8 points * 96 dpi / 72 points per inch = 10.67, rounded to
    // 11 and stored with a minus sign.
    EXPECT_EQ(control.font(), (platform::Font{table[i].font, -11, 0, 0, 1})) << "8 points at 96 dpi, regular, black";
    EXPECT_EQ(control.color(), table[i].color);
    EXPECT_EQ(control.sunkenEdge(), table[i].sunken);
    EXPECT_TRUE(control.enabled());
  }
  EXPECT_EQ(s.MainForm->form()->caption(), "Lootmine DEMO 2.0");
  EXPECT_EQ(s.MainForm->form()->geometry(), (platform::Rect{0, 0, 416, 403}));
  // Border style and icon are read through the headless form, so the cast comes before them, while
  // caption and geometry are read from the platform's own form type.
  auto* form = &platform::asHeadless(*s.MainForm->form());
  EXPECT_EQ(form->borderStyle(), platform::BorderStyle::Sizeable);
  EXPECT_EQ(form->icon(), "TOPICON");
}

// The order is proved by two readings of the same fact: the record says the main form was not
// visible when the box opened, and the form itself is visible once startWindow has returned.
TEST_F(SchemeLifecycle, StartShowsTheNoticeBeforeTheWindow) {
  startWindow();
  // Fatal, because front() on an empty list is undefined.
  ASSERT_EQ(platform.messageBoxes().size(), 1u);
  const platform::testing::MessageBoxRecord& notice = platform.messageBoxes().front();
  EXPECT_EQ(notice.request.text, scheme::startUpNotice);
  // Three line feeds make exactly three lines only because the text also ends with a break, which
  // the next check requires. Without that ending the same count would mean four lines.
  EXPECT_EQ(std::count(notice.request.text.begin(), notice.request.text.end(), '\n'), 3) << "three lines";
  EXPECT_TRUE(notice.request.text.ends_with("\r\n"));
  EXPECT_EQ(notice.request.icon, platform::MessageIcon::Information);
  EXPECT_EQ(notice.request.caption, "");
  EXPECT_TRUE(notice.request.owned);
  EXPECT_FALSE(notice.mainFormVisible);
  EXPECT_TRUE(notice.applicationShown) << "the task bar button exists while the notice is open";
  EXPECT_TRUE(scheme->MainForm->form()->visible());
  EXPECT_TRUE(isLive());
}

TEST_F(SchemeLifecycle, InitialTextsOfTheFieldsStartNothing) {
  startWindow();
  // Ten times the 6000 ms period of the scan tests, so a timer set off by a field's initial text
  // would have ticked by now and left a request behind.
  advance(60000);
  EXPECT_TRUE(site.requestedIds().empty());
  EXPECT_FALSE(downloaderBusy());
  EXPECT_FALSE(scheme->ScanTimer->running());
  // The result list is not empty at the start: its single line is the SQL header.
  EXPECT_EQ(scheme->ResultList->lines(), Lines{scheme::sqlHeader});
  EXPECT_EQ(scheme->TrafficLabel->label()->text(), scheme::trafficStartText);
  EXPECT_EQ(platform.messageBoxes().size(), 1u) << "only the start-up notice";
}

TEST_F(SchemeLifecycle, InfoButtonShowsTheExampleAddress) {
  startWindow();
  platform::asHeadless(*scheme->InfoButton->button()).click();
  platform::asHeadless(*scheme->InfoButton->button()).click();
  // The start-up notice and one box for each of the two clicks, which shows that the button works
  // more than once.
  ASSERT_EQ(platform.messageBoxes().size(), 3u);
  // This is the box of the second click, so the repeated showing is the one compared.
  const platform::MessageBoxRequest& info = platform.messageBoxes().back().request;
  // "Парсер поддерживает ссылки стандарта:", a line break, an example address
  EXPECT_EQ(info.text,
            "\xcf\xe0\xf0\xf1\xe5\xf0 \xef\xee\xe4\xe4\xe5\xf0\xe6\xe8\xe2\xe0\xe5\xf2 \xf1\xf1\xfb\xeb\xea\xe8 "
            "\xf1\xf2\xe0\xed\xe4\xe0\xf0\xf2\xe0:\r\n" +
                pageAddress("216030"));
  EXPECT_EQ(info.icon, platform::MessageIcon::Information);
  EXPECT_EQ(info.caption, "");
  EXPECT_TRUE(info.owned);
}

TEST_F(SchemeLifecycle, TabMovesTheFocusInCreationOrder) {
  // Names for visualElements(), matched by index alone: the order here must be that of the
  // elements, or the focus would be reported under a wrong name.
  const Lines visualNames = {"MainForm",          "ResultList",   "TitleLabel",    "UrlEdit",     "MobIdEdit",
                             "DefaultChanceEdit", "TrafficLabel", "TupleHeadEdit", "CountsEdit",  "ChanceEdit",
                             "StartButton",       "OpenButton",   "IntervalEdit",  "CreditLabel", "InfoButton"};
  std::vector<THIWin*> elements = scheme->visualElements();
  ASSERT_EQ(elements.size(), visualNames.size());
  // Finds a control by its address. A null or foreign control gives "?", which then shows up in
  // the compared list. The explicit std::string there keeps both returns of one type, as the
  // lambda's deduced return type demands.
  auto nameOf = [&](const platform::Control* control) {
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i]->control() == control) return visualNames[i];
    }
    return std::string("?");
  };
  startWindow();
  platform::HeadlessForm& form = platform::asHeadless(*scheme->MainForm->form());
  Lines forwards;
  // Seven elements take the focus, so the eighth press shows the wrap from InfoButton back to
  // ResultList. The labels, MobIdEdit, TupleHeadEdit, CountsEdit and ChanceEdit are passed over.
  for (int i = 0; i < 8; ++i) forwards.push_back(nameOf(form.pressTab(false)));
  Lines backwards;
  // Goes on from ResultList, where the forward presses ended: the first step back wraps to
  // InfoButton, the second reaches IntervalEdit.
  for (int i = 0; i < 2; ++i) backwards.push_back(nameOf(form.pressTab(true)));

  EXPECT_EQ(forwards, (Lines{"ResultList", "UrlEdit", "DefaultChanceEdit", "StartButton", "OpenButton", "IntervalEdit",
                             "InfoButton", "ResultList"}));
  EXPECT_EQ(backwards, (Lines{"InfoButton", "IntervalEdit"}));
}

TEST_F(SchemeLifecycle, ClosingMidScanEndsTheLoopAndLaterEventsAreInert) {
  site.setPage("1", demo::renderNpcPage(demo::barePage("One", {demo::workedExampleSection()})));
  startWindow();
  // Two lines, so the scan still has work when the window closes. No time passes between the click
  // and the close, hence no request has gone out yet.
  loadBase("/1\r\n/1\r\n");
  clickStart();
  platform::asHeadless(*scheme->MainForm->form()).close();
  EXPECT_FALSE(isLive());

  // A click on start, a page opened by its address and a minute of clock: in a live scheme these
  // lead to downloads, here none of them may reach the site.
  clickStart();
  openPage("1");
  advance(60000);
  EXPECT_TRUE(site.requestedIds().empty());
  EXPECT_FALSE(downloaderBusy());
  EXPECT_EQ(tuples(), Lines{});

  platform.runLoop();  // the quit is pending: the loop ends at once and takes the controls with it
  // The controls are gone while the scheme's elements still exist, so code that runs after the
  // loop has to expect a null control.
  EXPECT_EQ(scheme->UrlEdit->control(), nullptr);
  // Teardown now runs with the controls already destroyed and must still free the elements in the
  // same reverse order.
  scheme.reset();
  EXPECT_EQ(recorder.destructions, reversed(creationOrder));
}

// The program entry on the headless layer.
class ProgramEntry : public testing::Test {
 protected:
  // The tests of this fixture get only a platform and an internet and call the entry functions
  // themselves; no scheme is built for them beforehand.
  platform::testing::RecordingPlatform platform{platform::HeadlessPlatform::Clock::Manual};
  fakenet::FakeInternet internet;
};

TEST_F(ProgramEntry, InformationBoxAloneHasNoOwnerNoIconAndOneButton) {
  showInformationBox(platform);
  ASSERT_EQ(platform.messageBoxes().size(), 1u);
  const platform::testing::MessageBoxRecord& box = platform.messageBoxes().front();
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_FALSE(box.request.owned);
  EXPECT_EQ(box.request.icon, platform::MessageIcon::None);
  EXPECT_EQ(box.request.buttons, 0);
  // Only this fragment of the text is fixed, so the rest of the wording can change without
  // touching the test.
  EXPECT_NE(box.request.text.find("C++"), std::string::npos);
  EXPECT_TRUE(platform.forms().empty()) << "no scheme, no window";
}

TEST_F(ProgramEntry, RunBuildsStartsLoopsUntilClosedAndTearsDownInReverse) {
  schemetest::SchemeRecorder lifecycle;
  // Starts as true so that the check after the run also fails if the handler was never called.
  bool visibleAtNotice = true;
  // Answers the start-up notice in place of a user. It is also what ends the run: without the
  // close it posts, nothing here would end the loop and runScheme would not return.
  platform.setMessageBoxHandler([&](const platform::MessageBoxRequest&) {
    visibleAtNotice = ClassMainForm_1FEA490->MainForm->form()->visible();
    // Posted instead of called, so the close happens in the message loop, after the start has gone
    // on to show the window. The lambda captures nothing and looks the scheme up through the
    // global when it runs.
    platform.post([] { platform::asHeadless(*ClassMainForm_1FEA490->MainForm->form()).close(); });
    return 0;
  });
  // Returns after the loop has ended and the scheme is freed, so the recorder, declared outside,
  // is what remains to be read below.
  runScheme(platform, internet, {}, &lifecycle);

  EXPECT_FALSE(visibleAtNotice);
  EXPECT_EQ(platform.messageBoxes().size(), 1u);
  EXPECT_EQ(lifecycle.creations, creationOrder);
  EXPECT_EQ(lifecycle.destructions, reversed(creationOrder));
  EXPECT_FALSE(isLive());
  EXPECT_EQ(ClassMainForm_1FEA490, nullptr);
  EXPECT_TRUE(platform.loopEnded());
}

}  // namespace
