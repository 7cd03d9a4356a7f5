// The life of the scheme: construction in creation order with nothing fired,
// the start (the notice before the window), closing, teardown in reverse
// creation order, and the program entry around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "app/SchemeTexts.h"
#include "app/SiteHost.h"
#include "tests/support/FakeInternet.h"
#include "tests/support/SchemeFixture.h"
#include "tests/support/SitePages.h"

namespace {

using Lines = std::vector<std::string>;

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
                             "CountsClearDoData"};

Lines reversed(Lines lines) {
  std::reverse(lines.begin(), lines.end());
  return lines;
}

class SchemeLifecycle : public schemetest::SchemeFixture {};

TEST_F(SchemeLifecycle, ElementsAreMadeInCreationOrderAndFreedInReverse) {
  EXPECT_EQ(lifecycle.creations, creationOrder);
  EXPECT_EQ(ClassMainForm_1FEA490, scheme.get());
  scheme.reset();
  EXPECT_EQ(lifecycle.destructions, reversed(creationOrder));
  EXPECT_EQ(ClassMainForm_1FEA490, nullptr) << "no reference to a freed scheme is left";
}

TEST_F(SchemeLifecycle, BuildingFiresNothingAndShowsNothing) {
  EXPECT_FALSE(isLive());
  EXPECT_TRUE(platform.messageBoxes().empty());
  EXPECT_FALSE(platform.applicationShown());
  for (THIWin* element : scheme->visualElements()) {
    ASSERT_NE(element->control(), nullptr);
  }
  EXPECT_FALSE(scheme->MainForm->form()->visible()) << "the window waits for the start";
  EXPECT_EQ(platform.tooltipCount(), 1u);
  EXPECT_EQ(platform.tooltipOf(*scheme->UrlEdit->control()), NpcPagePrefix() + "253653");
  EXPECT_FALSE(downloaderBusy());
}

TEST_F(SchemeLifecycle, StartShowsTheNoticeBeforeTheWindow) {
  startWindow();
  ASSERT_EQ(platform.messageBoxes().size(), 1u);
  const platform::MessageBoxRecord& notice = platform.messageBoxes().front();
  EXPECT_EQ(notice.request.text, scheme::startUpNotice);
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
  advance(60000);
  EXPECT_TRUE(site.requestedIds().empty());
  EXPECT_FALSE(downloaderBusy());
  EXPECT_FALSE(scheme->ScanTimer->running());
  EXPECT_EQ(scheme->ResultList->lines(), Lines{scheme::sqlHeader});
  EXPECT_EQ(scheme->TrafficLabel->label()->text(), scheme::trafficStartText);
  EXPECT_EQ(platform.messageBoxes().size(), 1u) << "only the start-up notice";
}

TEST_F(SchemeLifecycle, InfoButtonShowsTheExampleAddress) {
  startWindow();
  scheme->InfoButton->button()->simulateClick();
  scheme->InfoButton->button()->simulateClick();
  ASSERT_EQ(platform.messageBoxes().size(), 3u);
  const platform::MessageBoxRequest& info = platform.messageBoxes().back().request;
  // "Парсер поддерживает ссылки стандарта:", a line break, an example address
  EXPECT_EQ(info.text,
            "\xcf\xe0\xf0\xf1\xe5\xf0 \xef\xee\xe4\xe4\xe5\xf0\xe6\xe8\xe2\xe0\xe5\xf2 \xf1\xf1\xfb\xeb\xea\xe8 "
            "\xf1\xf2\xe0\xed\xe4\xe0\xf0\xf2\xe0:\r\n" +
                NpcPagePrefix() + "216030");
  EXPECT_EQ(info.icon, platform::MessageIcon::Information);
  EXPECT_EQ(info.caption, "");
  EXPECT_TRUE(info.owned);
}

TEST_F(SchemeLifecycle, TabMovesTheFocusInCreationOrder) {
  const Lines visualNames = {"MainForm",          "ResultList",   "TitleLabel",    "UrlEdit",     "MobIdEdit",
                             "DefaultChanceEdit", "TrafficLabel", "TupleHeadEdit", "CountsEdit",  "ChanceEdit",
                             "StartButton",       "OpenButton",   "IntervalEdit",  "CreditLabel", "InfoButton"};
  std::vector<THIWin*> elements = scheme->visualElements();
  ASSERT_EQ(elements.size(), visualNames.size());
  auto nameOf = [&](const platform::Control* control) {
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i]->control() == control) return visualNames[i];
    }
    return std::string("?");
  };
  startWindow();
  platform::Form& form = *scheme->MainForm->form();
  Lines forwards;
  for (int i = 0; i < 8; ++i) forwards.push_back(nameOf(form.simulateTab(false)));
  Lines backwards;
  for (int i = 0; i < 2; ++i) backwards.push_back(nameOf(form.simulateTab(true)));

  EXPECT_EQ(forwards, (Lines{"ResultList", "UrlEdit", "DefaultChanceEdit", "StartButton", "OpenButton", "IntervalEdit",
                             "InfoButton", "ResultList"}));
  EXPECT_EQ(backwards, (Lines{"InfoButton", "IntervalEdit"}));
}

TEST_F(SchemeLifecycle, ClosingMidScanEndsTheLoopAndLaterEventsAreInert) {
  site.setPage("1", sitepages::NpcPage{"One", {sitepages::workedExampleSection()}}.render());
  startWindow();
  loadBase("/1\r\n/1\r\n");
  clickStart();
  scheme->MainForm->form()->simulateClose();
  EXPECT_FALSE(isLive());

  clickStart();
  openPage("1");
  advance(60000);
  EXPECT_TRUE(site.requestedIds().empty());
  EXPECT_FALSE(downloaderBusy());
  EXPECT_EQ(tuples(), Lines{});

  platform.runLoop();  // the quit is pending: the loop ends at once and takes the controls with it
  EXPECT_EQ(scheme->UrlEdit->control(), nullptr);
  scheme.reset();
  EXPECT_EQ(lifecycle.destructions, reversed(creationOrder));
}

// The program entry on the headless layer.
class ProgramEntry : public testing::Test {
 protected:
  platform::HeadlessPlatform platform{platform::HeadlessPlatform::Clock::Manual};
  fakenet::FakeInternet internet;
};

TEST_F(ProgramEntry, InformationBoxAloneHasNoOwnerNoIconAndOneButton) {
  showInformationBox(platform);
  ASSERT_EQ(platform.messageBoxes().size(), 1u);
  const platform::MessageBoxRecord& box = platform.messageBoxes().front();
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_FALSE(box.request.owned);
  EXPECT_EQ(box.request.icon, platform::MessageIcon::None);
  EXPECT_EQ(box.request.buttons, 0);
  EXPECT_NE(box.request.text.find("C++"), std::string::npos);
  EXPECT_TRUE(platform.forms().empty()) << "no scheme, no window";
}

TEST_F(ProgramEntry, RunBuildsStartsLoopsUntilClosedAndTearsDownInReverse) {
  schemetest::LifecycleRecorder lifecycle;
  bool visibleAtNotice = true;
  platform.setMessageBoxHandler([&](const platform::MessageBoxRequest&) {
    visibleAtNotice = ClassMainForm_1FEA490->MainForm->form()->visible();
    platform.post([] { ClassMainForm_1FEA490->MainForm->form()->simulateClose(); });
    return 0;
  });
  runScheme(platform, internet, &lifecycle);

  EXPECT_FALSE(visibleAtNotice);
  EXPECT_EQ(platform.messageBoxes().size(), 1u);
  EXPECT_EQ(lifecycle.creations, creationOrder);
  EXPECT_EQ(lifecycle.destructions, reversed(creationOrder));
  EXPECT_FALSE(isLive());
  EXPECT_EQ(ClassMainForm_1FEA490, nullptr);
  EXPECT_TRUE(platform.loopEnded());
}

}  // namespace
