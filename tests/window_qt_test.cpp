// The program's window on Qt's offscreen platform: the scheme built on the
// real Qt backend, checked through the widgets themselves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "internet/CurlInternet.h"
#include "platform/qt/QtWidgetControl.h"
#include "scheme/SchemeSettings.h"
#include "scheme/hiMainForm_1FEA490.h"
#include "tests/support/MemoryExhauster.h"
#include "tests/support/QtDriver.h"
#include "tests/support/SchemeFixture.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Widget texts compare as QString, so Cyrillic literals are decoded here. Box requests carry plain
// bytes instead, which is why the scan test compares its end notice with escaped Windows-1251.
QString utf8(const char* text) { return QString::fromUtf8(text); }

class MainWindow : public testing::Test {
 protected:
  // The order matters: the site must be running before its host goes into the settings, and the
  // box handler must be in place before anything can open a box. Building the scheme shows nothing
  // yet; each test calls Start() itself.
  void SetUp() override {
    ASSERT_TRUE(site.start());
    driver.answerMessageBoxes([this](const platform::MessageBoxRequest& request) {
      boxes.push_back(request);
      // form() is null while there is no scheme or the main form has no control, so it is tested
      // before the widget is asked. One entry goes in for each request, keeping the index in step
      // with boxes.
      windowVisibleAtBox.push_back(form() && form()->isVisible());
      return 0;
    });
    scheme =
        std::make_unique<TClassMainForm_1FEA490>(driver.platform(), internet, TSchemeSettings{site.host()}, &hints);
  }
  // The scheme is destroyed here rather than with the members: boxes and windowVisibleAtBox are
  // declared after it, so they would be gone first while the box handler still writes to them. The
  // platform, internet and hints it was built with outlive it.
  void TearDown() override {
    goInert();
    scheme.reset();
  }

  // Null once an element has lost its control, as after the loop's end. The tests that cast the
  // result and click it rely on the control still being there.
  QWidget* widget(THIWin& element) const {
    return element.control() ? platform::widgetOf(*element.control()) : nullptr;
  }
  QWidget* form() const { return scheme ? widget(*scheme->MainForm) : nullptr; }
  // Rows or a box can appear while a download is still finishing, so the scan tests wait for this
  // as well before they go on.
  bool downloaderBusy() {
    TData busy;
    scheme->Downloader->Busy(busy, 0);
    return toInteger(busy) != 0;
  }

  schemetest::LoopbackSite site;
  platform::testing::QtDriver driver;
  platform::CurlInternet internet;
  // Built from the driver's platform, so it has to stay declared after driver.
  THIHintManager hints{driver.platform()};
  std::unique_ptr<TClassMainForm_1FEA490> scheme;
  // Holds only what the handler from SetUp answered. A test that installs its own handler adds
  // nothing here from then on.
  std::vector<platform::MessageBoxRequest> boxes;
  std::vector<bool> windowVisibleAtBox;
};

TEST_F(MainWindow, EveryControlSitsWhereItBelongsWithItsTextAndVisibility) {
  scheme->MainForm->Start();
  struct Expected {
    const char* instance;
    THIWin* element;
    QRect rect;  // labels: only the corner, they size themselves to their text
    // The hidden edits start at x 425 or further right, beyond the window's outer width of 416.
    bool shown;
    QString text;
  };
  auto& s = *scheme;
  const std::vector<Expected> table = {
      {"UrlEdit", s.UrlEdit.get(), {10, 10, 290, 20}, true, ""},
      {"TitleLabel", s.TitleLabel.get(), {10, 35, 0, 0}, true, ""},
      {"TrafficLabel", s.TrafficLabel.get(), {305, 10, 0, 0}, true, utf8("0Kb Трафика")},
      {"DefaultChanceEdit", s.DefaultChanceEdit.get(), {250, 60, 50, 21}, true, "0.001"},
      {"IntervalEdit", s.IntervalEdit.get(), {310, 60, 50, 20}, true, "6000"},
      {"InfoButton", s.InfoButton.get(), {340, 30, 55, 20}, true, "INFO"},
      {"ResultList",
       s.ResultList.get(),
       {15, 85, 375, 245},
       true,
       "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES"},
      {"StartButton", s.StartButton.get(), {15, 335, 120, 20}, true, utf8("Запустить перебор")},
      {"OpenButton", s.OpenButton.get(), {145, 335, 90, 20}, true, utf8("Открыть базу")},
      {"CreditLabel", s.CreditLabel.get(), {255, 335, 0, 0}, true, "(c) 2026 Lootmine, tel. 000-000"},
      {"MobIdEdit", s.MobIdEdit.get(), {430, 160, 25, 21}, false, ""},
      {"TupleHeadEdit", s.TupleHeadEdit.get(), {425, 80, 30, 21}, false, ""},
      {"CountsEdit", s.CountsEdit.get(), {425, 55, 30, 21}, false, ""},
      {"ChanceEdit", s.ChanceEdit.get(), {425, 105, 30, 21}, false, ""},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.instance);
    QWidget* w = widget(*e.element);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->window(), form());
    // Qt reports a child as visible only when its window is shown too, so this check needs the
    // Start() above.
    EXPECT_EQ(w->isVisible(), e.shown);
    EXPECT_EQ(w->pos(), e.rect.topLeft());
    // Labels have a width of 0 in the table, which skips the size check for them.
    if (e.rect.width() > 0) {
      EXPECT_EQ(w->size(), e.rect.size());
    }
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    // A button shows its caption through a label of its own, so that it can wrap.
    if (auto* button = qobject_cast<QPushButton*>(w)) text = button->findChild<QLabel*>()->text();
    if (auto* list = qobject_cast<QListView*>(w)) {
      // Before any scan the list holds one row, the INSERT heading that the scan's rows later
      // follow.
      ASSERT_EQ(list->model()->rowCount(), 1);
      text = list->model()->index(0, 0).data().toString();
    }
    EXPECT_EQ(text, e.text);
  }
  EXPECT_EQ(form()->windowTitle(), "Lootmine DEMO 2.0");
  EXPECT_EQ(form()->frameGeometry(), QRect(0, 0, 416, 403)) << "outer position and size";
  EXPECT_EQ(driver.tooltipOf(*s.UrlEdit->control()), npcPagePrefix(site.host()) + "253653");
}

TEST_F(MainWindow, NoticeComesBeforeTheWindowThenTheWindowShows) {
  EXPECT_FALSE(form()->isVisible());
  scheme->MainForm->Start();
  ASSERT_EQ(boxes.size(), 1u);
  // Sampled by the handler while the notice was still open, so false here and true below prove the
  // order.
  EXPECT_FALSE(windowVisibleAtBox.front());
  EXPECT_TRUE(form()->isVisible());
  EXPECT_TRUE(driver.qtPlatform().applicationShown());
}

TEST_F(MainWindow, InfoButtonShowsTheInfoBox) {
  scheme->MainForm->Start();
  QString shownText;
  // Replaced only after Start(), so the start-up notice still went to the handler from SetUp. The
  // text is copied while the box is the active modal widget, since it can't be looked up that way
  // once the box has closed.
  driver.answerMessageBoxes([&](const platform::MessageBoxRequest&) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) shownText = box->text();
    return 0;
  });
  static_cast<QPushButton*>(widget(*scheme->InfoButton))->click();
  EXPECT_TRUE(shownText.startsWith(utf8("Парсер поддерживает ссылки стандарта:")));
  EXPECT_TRUE(shownText.endsWith(QString::fromStdString(npcPagePrefix(site.host()) + "216030")));
  EXPECT_TRUE(form()->isVisible()) << "closing the box leaves the window";
}

TEST_F(MainWindow, TabMovesThroughTheControlsInCreationOrder) {
  scheme->MainForm->Start();
  auto& s = *scheme;
  // The list control stands at both ends: after seven different controls Tab wraps round to it,
  // and one step back from there must give the INFO button.
  std::vector<THIWin*> expected = {s.ResultList.get(),  s.UrlEdit.get(),    s.DefaultChanceEdit.get(),
                                   s.StartButton.get(), s.OpenButton.get(), s.IntervalEdit.get(),
                                   s.InfoButton.get(),  s.ResultList.get()};
  platform::Form& window = *s.MainForm->form();
  for (THIWin* element : expected) EXPECT_EQ(driver.tab(window, false), element->control());
  EXPECT_EQ(driver.tab(window, true), s.InfoButton->control());
}

TEST_F(MainWindow, ResizingOrMaximisingMovesNoControl) {
  scheme->MainForm->Start();
  std::vector<QRect> before;
  for (THIWin* element : scheme->visualElements()) {
    // The form is left out because its own geometry does change. Both passes follow
    // visualElements(), so equal positions in the two vectors belong to the same element.
    if (element != scheme->MainForm.get()) before.push_back(widget(*element)->geometry());
  }
  form()->resize(800, 600);
  driver.pump(20ms);
  form()->showMaximized();
  driver.pump(20ms);
  std::vector<QRect> after;
  for (THIWin* element : scheme->visualElements()) {
    if (element != scheme->MainForm.get()) after.push_back(widget(*element)->geometry());
  }
  EXPECT_EQ(after, before);
}

TEST_F(MainWindow, ClosingTheWindowEndsTheLoop) {
  scheme->MainForm->Start();
  // Queued so that the close happens inside runLoop(); the call below blocks until the loop ends.
  QTimer::singleShot(0, [this] { form()->close(); });
  driver.platform().runLoop();
  EXPECT_FALSE(isLive());
  EXPECT_TRUE(driver.qtPlatform().loopEnded());
  EXPECT_EQ(scheme->UrlEdit->control(), nullptr) << "the loop's end took the controls with it";
}

TEST_F(MainWindow, ScanRunsThroughTheRealWindow) {
  for (const char* id : {"301", "302"}) {
    site.setPage(id, demo::renderNpcPage(demo::barePage(std::string("Npc ") + id, {{{id, "1 - 2", "3 %"}}})));
  }
  // The inner scope closes the file, so its bytes are written out before the program opens it.
  // Binary mode keeps each "\r\n" as it stands.
  std::string base = testing::TempDir() + "lootmine_window_base.txt";
  {
    std::ofstream file(base, std::ios::binary | std::ios::trunc);
    file << "/301\r\n/302\r\n";
    ASSERT_TRUE(file.good());
  }
  driver.answerFileDialogs([&](const platform::FileDialogRequest&) { return std::optional<std::string>(base); });
  scheme->MainForm->Start();
  static_cast<QPushButton*>(widget(*scheme->OpenButton))->click();
  driver.type(*scheme->IntervalEdit->edit(), "50");
  static_cast<QPushButton*>(widget(*scheme->StartButton))->click();

  QAbstractItemModel& list = *static_cast<QListView*>(widget(*scheme->ResultList))->model();
  // Two boxes are the start-up notice and the end notice; three rows are the heading and one for
  // each page.
  ASSERT_TRUE(driver.pumpUntil([&] { return boxes.size() == 2 && list.rowCount() == 3 && !downloaderBusy(); }, 20s));
  EXPECT_EQ(site.requestedIds(), (Lines{"301", "302"}));
  // Mob id, item id, the two counts from "1 - 2", then the chance from "3 %". The double space
  // before the 2 is part of the expected row.
  EXPECT_EQ(list.index(1, 0).data().toString(), "(301, 301, 1,  2, 3),");
  EXPECT_EQ(list.index(2, 0).data().toString(), "(302, 302, 1,  2, 3),");
  EXPECT_EQ(static_cast<QLabel*>(widget(*scheme->TitleLabel))->text(), "Npc 302 ");
  EXPECT_EQ(boxes.back().text, "\xea\xee\xed\xe5\xf6 \xef\xe5\xf0\xe5\xe1\xee\xf0\xe0");  // "конец перебора"
  std::remove(base.c_str());
}

// The second page runs out of memory on its way, once as it becomes text
// and once in the middle of its rows, where the chain runs inside the
// signal of an edit field: it is dropped whole, the scan goes on, and the
// window stays up.
TEST_F(MainWindow, PageTooBigForMemoryIsDroppedAndTheWindowStaysUp) {
  for (const char* id : {"401", "402", "403", "404", "405"}) {
    // Two rows a page, the second with item 9, so a page dropped halfway would show as a single
    // row.
    site.setPage(id, demo::renderNpcPage(
                         demo::barePage(std::string("Npc ") + id, {{{id, "1 - 2", "3 %"}, {"9", "1 - 1", "4 %"}}})));
  }
  std::string base = testing::TempDir() + "lootmine_window_memory_base.txt";
  {
    std::ofstream file(base, std::ios::binary | std::ios::trunc);
    file << "/401\r\n/402\r\n/403\r\n/404\r\n/405\r\n";
    ASSERT_TRUE(file.good());
  }
  // Both sit in their links from the start but stay unarmed, so page 401 passes through them
  // untouched.
  MemoryExhauster asText, inRows;
  asText.insertInto(scheme->DownloadHub->Out[0]);
  inRows.insertInto(scheme->RowCheck->out.Passed);
  driver.answerFileDialogs([&](const platform::FileDialogRequest&) { return std::optional<std::string>(base); });
  scheme->MainForm->Start();
  static_cast<QPushButton*>(widget(*scheme->OpenButton))->click();
  driver.type(*scheme->IntervalEdit->edit(), "50");
  QAbstractItemModel& list = *static_cast<QListView*>(widget(*scheme->ResultList))->model();
  static_cast<QPushButton*>(widget(*scheme->StartButton))->click();
  // Armed once the page before is in, the next page is the one that fails.
  ASSERT_TRUE(driver.pumpUntil([&] { return list.rowCount() == 3; }, 20s));
  asText.failAt(1);
  ASSERT_TRUE(driver.pumpUntil([&] { return asText.failed() && !downloaderBusy(); }, 20s));
  ASSERT_TRUE(driver.pumpUntil([&] { return list.rowCount() == 5; }, 20s));
  inRows.failAt(1);
  // The end notice is the second box, so the scan reached the end of the list despite two lost
  // pages.
  ASSERT_TRUE(driver.pumpUntil([&] { return boxes.size() == 2 && !downloaderBusy(); }, 20s));

  Lines shown;
  // Starts at 1 to pass over the heading row.
  for (int i = 1; i < list.rowCount(); ++i) shown.push_back(list.index(i, 0).data().toString().toStdString());
  EXPECT_EQ(shown, (Lines{"(401, 401, 1,  2, 3),", "(401, 9, 1,  1, 4),", "(403, 403, 1,  2, 3),",
                          "(403, 9, 1,  1, 4),", "(405, 405, 1,  2, 3),", "(405, 9, 1,  1, 4),"}));
  EXPECT_TRUE(form()->isVisible());
  std::remove(base.c_str());
}

TEST_F(MainWindow, RendersToAPictureInTheBuildFolder) {
  scheme->MainForm->Start();
  driver.pump(20ms);
  std::string path = (QCoreApplication::applicationDirPath() + "/lootmine_window.png").toStdString();
  ASSERT_TRUE(platform::QtPlatform::grab(*scheme->MainForm->form(), path));
  QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  // The picture is measured in device pixels and the widget in logical ones, hence the division.
  // size() leaves out the window frame.
  EXPECT_EQ(picture.size() / picture.devicePixelRatio(), form()->size());
}

}  // namespace
