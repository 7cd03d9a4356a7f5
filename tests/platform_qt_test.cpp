/*
 * Checks the Qt backend against the real widgets behind its controls. The fixture's driver owns
 * the platform, the tests change controls through the platform's interface, and widget() reaches
 * the Qt object to compare what it shows or to send it events. Work that Qt does later, such as
 * layout, tooltips and row announcements, is let through with pump or pumpUntil. Modal boxes block
 * their caller, so whenOpen has to queue the inspection before the box is shown. Tests of text
 * conversion, filters and command-line arguments do without the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

#include "platform/headless/HeadlessCast.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWidgetControl.h"
#include "tests/support/IconvReference.h"
#include "tests/support/PlatformBehaviour.h"
#include "tests/support/QtDriver.h"
#include "tests/support/WatchBy.h"

namespace platform::testing {

// The same shared behaviour tests as for the headless backend, here with the Qt driver.
INSTANTIATE_TEST_SUITE_P(Qt, PlatformBehaviour, ::testing::Values(qtDriverFactory()), driverName);

namespace {

using namespace std::chrono_literals;

const Bytes konec = "\xea\xee\xed\xe5\xf6";  // "конец"

// Reaches the Qt widget behind a control and checks its class. A wrong kind throws, so callers can
// hold a reference and need no test for null.
template <class Widget>
Widget& widget(const Control& control) {
  auto* typed = qobject_cast<Widget*>(widgetOf(control));
  if (!typed) throw std::logic_error("not a widget of this kind");
  return *typed;
}

// Each test starts with a visible form. A test may quit the platform or close the form, so form is
// not to be used after a step that frees it.
class QtBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    form->setGeometry({0, 0, 416, 403});
    form->setVisible(true);
  }

  // Runs inspect inside the loop of the box or dialog shown next.
  template <class Modal>
  void whenOpen(std::function<void(Modal&)> inspect) {
    // A timer of 0 ms fires as soon as an event loop runs, which here is the one the modal box
    // starts. The inspection is copied into the timer, since whenOpen has returned by then. It
    // must close the box itself, or the call that opened it does not come back.
    QTimer::singleShot(0, [inspect] {
      auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
      ASSERT_NE(modal, nullptr);
      inspect(*modal);
    });
  }

  // The driver comes first, because the two members below are initialised from it.
  QtDriver driver;
  QtPlatform& qt = driver.qtPlatform();
  Form* form = qt.createForm();
};

// ---- Texts across the boundary ------------------------------------------------

TEST_F(QtBackend, LabelShowsMarkupAndAmpersandAsPlainText) {
  // QLabel by default guesses whether a text is markup, and this one would pass for it. The label
  // has to be set to plain text so that the tags and the ampersand are shown and measured as they
  // are.
  Label* label = form->createLabel();
  label->setFont({"Arial", -11, 0, 0, 1});
  label->setText("<b>x</b>&y");
  QLabel& shown = widget<QLabel>(*label);
  EXPECT_EQ(shown.textFormat(), Qt::PlainText);
  EXPECT_EQ(shown.text(), "<b>x</b>&y");
  // Sized to the literal text: no markup rendered, no mnemonic taken out.
  EXPECT_EQ(label->geometry().width, shown.fontMetrics().horizontalAdvance("<b>x</b>&y") + 1);
  EXPECT_EQ(label->geometry().height, shown.fontMetrics().height() + 1);
}

TEST_F(QtBackend, LabelShowsATextWithLineBreaksOnOneLine) {
  Label* label = form->createLabel();
  label->setFont({"Arial", -11, 0, 0, 1});
  // Each kind of break becomes one space in what is shown, "\r\n" as a pair and not as two. The
  // label's width and height follow that single line, while text() still gives back the original
  // bytes.
  const Bytes title = "Stone\r\nGuard\rof\nAion";
  label->setText(title);
  QLabel& shown = widget<QLabel>(*label);
  EXPECT_EQ(shown.text(), "Stone Guard of Aion");
  EXPECT_EQ(label->geometry().width, shown.fontMetrics().horizontalAdvance("Stone Guard of Aion") + 1);
  EXPECT_EQ(label->geometry().height, shown.fontMetrics().height() + 1);
  EXPECT_EQ(label->text(), title);
}

TEST_F(QtBackend, EditShowsWindows1251AsUnicodeAndTypedUnicodeComesBackAsWindows1251) {
  Edit* edit = form->createEdit();
  edit->setText(konec);
  QLineEdit& line = widget<QLineEdit>(*edit);
  EXPECT_EQ(line.text(), QString::fromUtf8("\xd0\xba\xd0\xbe\xd0\xbd\xd0\xb5\xd1\x86"));

  // Typed by a keyboard: "я", then "é", which Windows-1251 lacks.
  line.setCursorPosition(int(line.text().size()));
  // The first letter has a Windows-1251 byte, 0xFF. The second has none and comes back as a
  // question mark, so the edit reads as the old text followed by "\xff?".
  for (const char* utf8 : {"\xd1\x8f", "\xc3\xa9"}) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(utf8));
    QCoreApplication::sendEvent(&line, &key);
  }
  EXPECT_EQ(edit->text(), konec + "\xff?");
}

TEST_F(QtBackend, EditHasNoLengthLimit) {
  Edit* edit = form->createEdit();
  edit->setText(Bytes(100000, 'x'));
  // QLineEdit cuts texts at 32767 characters unless its limit is raised, and that cut would show
  // here.
  EXPECT_EQ(widget<QLineEdit>(*edit).text().size(), 100000);
  EXPECT_EQ(edit->text(), Bytes(100000, 'x'));
}

TEST_F(QtBackend, EditTextFollowsEveryChangeOfItsLineEdit) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  edit->setText("abc");
  ASSERT_EQ(edit->text(), "abc");
  QLineEdit& line = widget<QLineEdit>(*edit);
  // The change is made on the widget directly, so the control can only know of it by following the
  // widget. A text remembered from the last setText would still say "abc".
  line.setText(QString::fromUtf8("\xd0\xb1"));  // "б", past the control
  EXPECT_EQ(edit->text(), "\xe1");
  line.end(false);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "q");
  QCoreApplication::sendEvent(&line, &key);
  EXPECT_EQ(edit->text(), "\xe1q");
}

TEST_F(QtBackend, HiddenEditKeepsItsTextAndCaretAndShowsThemWhenShown) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  // Typing while visible leaves the caret at 3, the place the hidden edit must carry on from.
  driver.type(*edit, "abc");
  edit->setVisible(false);
  std::vector<Bytes> reports;
  WatchBy watch{[&](std::string_view text) { reports.emplace_back(text); }};
  edit->setWatcher(&watch);
  edit->setText(konec + "/?id=1");
  // Setting the same text again is reported again; a hidden edit must not drop it as unchanged.
  edit->setText(konec + "/?id=1");
  EXPECT_EQ(reports, (std::vector<Bytes>{konec + "/?id=1", konec + "/?id=1"}));
  EXPECT_EQ(edit->caretPosition(), 3);
  // The caret is held within each text in turn: "x" pulls it from 3 to 1, and the longer text
  // after it does not move it back.
  edit->setText("x");
  edit->setText(konec);
  EXPECT_EQ(edit->caretPosition(), 1);

  // Showing the edit hands text and caret to the widget. Both are compared there, as the control's
  // own answers were right while it was hidden too.
  edit->setVisible(true);
  QLineEdit& line = widget<QLineEdit>(*edit);
  EXPECT_EQ(line.text(), toQString(konec));
  EXPECT_EQ(line.cursorPosition(), 1);
  EXPECT_EQ(edit->text(), konec);
}

TEST_F(QtBackend, AWatcherMayReplaceItselfInsideItsReport) {
  Edit* edit = form->createEdit();
  edit->setVisible(false);
  std::vector<Bytes> reports;
  WatchBy next{[&](std::string_view) { reports.push_back("next " + Bytes(edit->text())); }};
  WatchBy firstWatch{[&, first = Bytes("first ")](std::string_view) {
    // The running watcher is replaced in the middle of its call. The captured string belongs to
    // firstWatch, which lives on in this test, so reading it afterwards must still work. The next
    // text goes to the new watcher only.
    edit->setWatcher(&next);
    reports.push_back(first + Bytes(edit->text()));  // its own capture, after the replacement
  }};
  edit->setWatcher(&firstWatch);
  edit->setText("1");
  edit->setText("2");
  EXPECT_EQ(reports, (std::vector<Bytes>{"first 1", "next 2"}));
}

TEST_F(QtBackend, TypingIntoAHiddenEditIsWhatItShowsOnceShown) {
  Edit* edit = form->createEdit();
  edit->setVisible(false);
  edit->setText("0.001");
  // Typing replaces the old text "0.001" also while the edit is hidden, and showing it must not
  // bring the earlier text back.
  driver.type(*edit, "5");
  EXPECT_EQ(edit->text(), "5");
  edit->setVisible(true);
  EXPECT_EQ(widget<QLineEdit>(*edit).text(), "5");
  EXPECT_EQ(edit->text(), "5");
}

TEST_F(QtBackend, EditOfAFormNotYetShownShowsItsTextWithTheForm) {
  Form* later = qt.createForm();
  Edit* edit = later->createEdit();  // never hidden by its own flag: it comes with its form
  edit->setText("6000");
  // The edit's own flag does not change here, so the form's being shown has to be enough for the
  // text to reach the widget.
  later->setVisible(true);
  QLineEdit& line = widget<QLineEdit>(*edit);
  EXPECT_TRUE(line.isVisible());
  EXPECT_EQ(line.text(), "6000");
}

TEST_F(QtBackend, AddingALineLeavesTheListWhereTheUserScrolledIt) {
  ListBox* list = form->createListBox();
  list->setGeometry({15, 85, 375, 100});
  list->setVisible(true);
  // Fifty lines do not fit into a height of 100, so the scroll bar has a range to test with once
  // the layout is done.
  list->setLines(std::vector<Bytes>(50, "(1, 2, 1, 1, 0.5),"));
  QListView& shown = widget<QListView>(*list);
  QScrollBar& bar = *shown.verticalScrollBar();
  driver.pump(10ms);  // lets the list lay its lines out
  ASSERT_GT(bar.maximum(), 0);
  // One place is the top and one the middle. In both the view must neither jump to the new last
  // line nor back to the start.
  for (int place : {0, bar.maximum() / 2}) {
    bar.setValue(place);
    list->addLine("(1, 3, 1, 1, 0.25),");
    driver.pump(10ms);
    EXPECT_EQ(bar.value(), place);
  }
  EXPECT_EQ(list->selectedIndex(), -1);
}

// Watches a model as a view does, and notes each breach of Qt's rules for
// inserted rows: they join at the end, the count reported changes inside the
// insertion and not before, and a reset starts the count afresh.
class InsertionWatch {
 public:
  // Keeps the last known row count beside the model's own. The connections hang on context_, so
  // they end with the watch even when the model lives longer.
  explicit InsertionWatch(QAbstractItemModel& model) : known_(model.rowCount()) {
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &context_,
                     [this, &model](const QModelIndex&, int first, int) {
                       // Qt wants this signal before the count changes. With 1 row known and 50 to
                       // come, first must be 1 and rowCount must still answer 1.
                       if (first != known_ || model.rowCount() != known_) faults.push_back("count changed before");
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                     [this, &model](const QModelIndex&, int first, int last) {
                       // By now the count has to include the new rows: rows 1 to 50 make it 51.
                       // The sum in inserted grows by 50 - 1 + 1.
                       if (model.rowCount() != last + 1) faults.push_back("count not changed inside");
                       known_ = last + 1;
                       inserted += last - first + 1;
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this, &model] { known_ = model.rowCount(); });
  }

  std::vector<std::string> faults;
  int inserted = 0;

 private:
  QObject context_;  // ends the watch with it
  int known_;
};

// Reads the model as a view would. Asking for the rows also makes the list announce lines it still
// holds back, so checks of what was announced without asking must come before this call.
std::vector<QString> rowsOf(const QAbstractItemModel& model) {
  std::vector<QString> rows;
  for (int row = 0; row < model.rowCount(); ++row) rows.push_back(model.index(row, 0).data().toString());
  return rows;
}

TEST_F(QtBackend, LinesAppendedInOneEventAllReachTheViewOnceTheLoopRuns) {
  ListBox* list = form->createListBox();
  list->setGeometry({15, 85, 375, 100});
  list->setVisible(true);
  list->setLines({"INSERT"});
  QListView& shown = widget<QListView>(*list);
  InsertionWatch watch(*shown.model());
  driver.pump(10ms);  // the view has laid the list out and waits for nothing
  std::vector<QString> expected = {"INSERT"};
  // The lines are added inside one event of the loop, so no other event can run between them. The
  // list must know all 51 at once, while the view may hear of them afterwards.
  QTimer::singleShot(0, [&] {
    for (int row = 0; row < 50; ++row) {
      list->addLine(std::to_string(row));
      expected.push_back(QString::number(row));
    }
    EXPECT_EQ(list->count(), 51);  // the list has them before the view hears
    EXPECT_EQ(list->lines().back(), "49");
  });
  driver.pump(20ms);
  // Checked before rowsOf below, which would bring the announcement about by itself and hide one
  // that never came.
  EXPECT_EQ(watch.inserted, 50) << "told without anyone asking";
  EXPECT_GT(shown.verticalScrollBar()->maximum(), 0) << "laid out";
  EXPECT_EQ(shown.verticalScrollBar()->value(), 0);
  EXPECT_EQ(rowsOf(*shown.model()), expected);
  EXPECT_FALSE(shown.selectionModel()->hasSelection());
  // Also covers the announcements themselves: each had to start at the old end and change the
  // count within the insertion.
  EXPECT_EQ(watch.faults, std::vector<std::string>{});
}

TEST_F(QtBackend, AskingForTheRowsAnnouncesTheLinesAppendedSoFar) {
  ListBox* list = form->createListBox();
  list->setGeometry({15, 85, 375, 100});
  list->setVisible(true);
  list->setLines({"INSERT"});
  QAbstractItemModel& model = *widget<QListView>(*list).model();
  InsertionWatch watch(model);
  list->addLine("(1, 2, 1, 1, 0.5),");
  list->addLine("(1, 3, 1, 1, 0.25),");
  // No event loop has run since the two lines were added, so it is the question for the rows that
  // has to announce them.
  EXPECT_EQ(rowsOf(model), (std::vector<QString>{"INSERT", "(1, 2, 1, 1, 0.5),", "(1, 3, 1, 1, 0.25),"}));
  list->addLine("(1, 4, 1, 1, 0.125),");
  driver.selectLine(*list, 3);  // a click on the line just appended
  EXPECT_EQ(list->selectedIndex(), 3);

  // Lines still unannounced when the list is set anew are gone with the rest.
  list->addLine("(1, 5, 1, 1, 0.5),");
  // The line just added was never announced, and the reset must drop it. The sum below therefore
  // stays at 3: two lines from the first question and one from the click.
  list->setLines({"INSERT"});
  driver.pump(10ms);
  EXPECT_EQ(rowsOf(model), std::vector<QString>{"INSERT"});
  EXPECT_EQ(watch.inserted, 3);
  EXPECT_EQ(watch.faults, std::vector<std::string>{});
}

TEST_F(QtBackend, LinesAppendedAfterTheWindowClosesOrAsTheListGoesAreNoFault) {
  ListBox* list = form->createListBox();
  list->setVisible(true);
  driver.close(*form);
  // The list still takes lines after its window has closed, and the model must show them.
  list->addLine("(1, 2, 1, 1, 0.5),");
  driver.pump(10ms);
  EXPECT_EQ(rowsOf(*widget<QListView>(*list).model()), std::vector<QString>{"(1, 2, 1, 1, 0.5),"});
  // Freed with its announcement still waiting for the loop.
  list->addLine("(1, 3, 1, 1, 0.25),");
  // The announcement queued for the last line must not reach the freed list when the loop runs
  // next.
  list->destroy();
  driver.pump(10ms);
}

TEST(QtText, EveryByteShowsAsTheConverterMakesIt) {
  // Compares each possible byte with the reference converter, zero and the byte Windows-1251
  // leaves unassigned among them.
  for (int b = 0; b < 256; ++b) {
    Bytes byte(1, static_cast<char>(b));
    EXPECT_EQ(toQString(byte), QString::fromUtf8(cp1251ref::toUtf8(byte))) << "byte " << b;
  }
}

TEST(QtText, EveryUnitComesBackAsThroughUtf8AndTheConverter) {
  // Every UTF-16 unit, lone surrogates included, then surrogate pairs: a
  // sample of the other planes and every language tag.
  std::vector<QString> texts;
  // The counter is wider than a UTF-16 unit on purpose: a 16-bit one would wrap from 0xFFFF to 0
  // and the loop would not end.
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) texts.push_back(QString(QChar(char16_t(unit))));
  // A step of 63 is odd and far below 1024, so the sample meets all high surrogates and, over the
  // whole range, all low ones too.
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3F) texts.push_back(QString::fromUcs4(&c, 1));
  for (char32_t c = 0xE0000; c <= 0xE0080; ++c) texts.push_back(QString::fromUcs4(&c, 1));
  // The first unit stands alone and the next two belong together. Pairing the first two, or
  // dropping the pair with the lone one, would give a different result.
  texts.push_back(QString(QChar(0xD800)) + QChar(0xD800) + QChar(0xDC00));  // a high one before a pair
  for (const QString& text : texts) {
    // Between two letters a conversion that swallows a neighbour shows; alone, one that reads past
    // the end of the text does.
    for (const QString& placed : {"a" + text + "z", text}) {
      QByteArray utf8 = placed.toUtf8();
      ASSERT_EQ(toBytes(placed), cp1251ref::fromUtf8(std::string_view(utf8.constData(), size_t(utf8.size()))))
          << std::hex << uint32_t(placed.front().unicode());
    }
  }
}

// ---- Look of the controls -------------------------------------------------------

TEST_F(QtBackend, ProgramFontsMapToInstalledOnesAtTheGivenCharacterHeight) {
  Edit* edit = form->createEdit();
  for (const char* name : {"Arial", "MS Sans Serif", "Tahoma"}) {
    // The negative height is a character height in pixels, so -11 must give 11, and the style bits
    // 1 and 2 give bold and italic. All three names end at the same installed family.
    edit->setFont({name, -11, 1 | 2, 0, 1});
    QFontInfo info(widget<QLineEdit>(*edit).font());
    EXPECT_EQ(info.family(), "Liberation Sans") << name;
    EXPECT_EQ(info.pixelSize(), 11) << name;
    EXPECT_TRUE(info.bold()) << name;
    EXPECT_TRUE(info.italic()) << name;
  }
  // The control keeps the name it was given, not that of the font used in its place.
  EXPECT_EQ(edit->font().name, "Tahoma");
}

TEST_F(QtBackend, SystemColoursComeFromThePaletteAndRgbValuesAsGiven) {
  Edit* edit = form->createEdit();
  Button* button = form->createButton();
  Label* label = form->createLabel();
  edit->setColor(systemColor(colorWindow));
  button->setColor(rgb(130, 0, 0));
  label->setColor(systemColor(colorButtonFace));
  // Each kind of widget paints its background from another palette role: Base for the edit, Button
  // for the button and Window for the label. A system colour has to be looked up in the
  // application's palette, an RGB value goes in unchanged.
  const QPalette system = QApplication::palette();
  EXPECT_EQ(widget<QLineEdit>(*edit).palette().color(QPalette::Base), system.color(QPalette::Base));
  EXPECT_EQ(widget<QPushButton>(*button).palette().color(QPalette::Button), QColor(130, 0, 0));
  QLabel& labelWidget = widget<QLabel>(*label);
  EXPECT_EQ(labelWidget.palette().color(QPalette::Window), system.color(QPalette::Button));
  // A child widget does not paint its Window colour unless it is told to, so without this flag the
  // label's colour would be set but not seen.
  EXPECT_TRUE(labelWidget.autoFillBackground());
  EXPECT_EQ(button->color(), rgb(130, 0, 0));
}

TEST_F(QtBackend, SunkenEdgeIsTheFrameOfEditsAndLists) {
  Edit* edit = form->createEdit();
  ListBox* list = form->createListBox();
  edit->setSunkenEdge(true);
  list->setSunkenEdge(true);
  EXPECT_TRUE(widget<QLineEdit>(*edit).hasFrame());
  EXPECT_EQ(widget<QListView>(*list).frameShadow(), QFrame::Sunken);
  edit->setSunkenEdge(false);
  list->setSunkenEdge(false);
  // Taking the edge away must remove the frame itself; a frame that is merely no longer sunken
  // would still take up room.
  EXPECT_FALSE(widget<QLineEdit>(*edit).hasFrame());
  EXPECT_EQ(widget<QListView>(*list).frameShape(), QFrame::NoFrame);
}

TEST_F(QtBackend, ButtonCaptionWrapsAndEnterPressesNoButton) {
  Edit* edit = form->createEdit();
  Button* button = form->createButton();
  button->setGeometry({15, 335, 60, 40});
  button->setCaption("\xc7\xe0\xef\xf3\xf1\xf2\xe8\xf2\xfc \xef\xe5\xf0\xe5\xe1\xee\xf0");  // "Запустить перебор"
  int clicks = 0;
  button->setClickedHandler([&] { ++clicks; });

  // QPushButton does not wrap its own text, so the caption is a QLabel inside it. At 56 pixels the
  // two words need more than one line, which makes the label higher than its font.
  auto* caption = widget<QPushButton>(*button).findChild<QLabel*>();
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->wordWrap());
  EXPECT_GT(caption->heightForWidth(56), caption->fontMetrics().height());

  edit->setFocus();
  // In a dialog Enter would press a default button. Here the edit gets the key and the button must
  // neither be clicked nor be the default.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget<QLineEdit>(*edit), &enter);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(widget<QPushButton>(*button).isDefault());
}

// Keys go where a real key press goes: to the window's focus widget.
TEST_F(QtBackend, EnterOnAFocusedButtonPressesNothingSpaceClicksIt) {
  Button* button = form->createButton();
  button->setGeometry({15, 335, 120, 20});
  button->setVisible(true);
  int clicks = 0;
  button->setClickedHandler([&] { ++clicks; });
  button->setFocus();
  ASSERT_TRUE(button->hasFocus());
  QWidget* focused = widget<QWidget>(*form).focusWidget();
  ASSERT_EQ(focused, &widget<QPushButton>(*button));
  // Return and the keypad's Enter come first and must leave the count at 0; Space then brings it
  // to 1. The count is kept over all three keys, so the order matters. Press and release are both
  // sent, as a button clicks on the release.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r");
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r");
    QCoreApplication::sendEvent(focused, &press);
    QCoreApplication::sendEvent(focused, &release);
    EXPECT_EQ(clicks, key == Qt::Key_Space ? 1 : 0) << "key " << key;
  }
}

TEST_F(QtBackend, TopIconHoldsBothSizesIn24BitColour) {
  form->setIcon("TOPICON");
  QIcon icon = widget<QWidget>(*form).windowIcon();
  QList<QSize> sizes = icon.availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  QImage image(":/icons/TOPICON/32.png");
  EXPECT_FALSE(image.hasAlphaChannel());
  EXPECT_EQ(image.depth(), 32);  // 24-bit colour, one pad byte per pixel in memory

  // An unknown name leaves the icon set before in place, which shows in the unchanged sizes.
  form->setIcon("NOSUCHICON");
  EXPECT_EQ(widget<QWidget>(*form).windowIcon().availableSizes(), sizes);
}

TEST_F(QtBackend, FormTakesItsGeometryAsTheOuterSize) {
  form->setGeometry({0, 0, 416, 403});
  EXPECT_EQ(form->geometry(), (Rect{0, 0, 416, 403}));
  QWidget& window = widget<QWidget>(*form);
  // Qt's own setGeometry leaves the window frame out. The form's size includes it, so it is
  // frameGeometry that must match.
  EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 416, 403));
}

TEST_F(QtBackend, BorderStyleChoosesTheKindOfWindowAndKeepsItShown) {
  struct Case {
    BorderStyle style;
    Qt::WindowType type;
    bool frameless;
  };
  const Case cases[] = {
      {BorderStyle::Sizeable, Qt::Window, false},
      {BorderStyle::None, Qt::Window, true},
      {BorderStyle::Dialog, Qt::Dialog, false},
      {BorderStyle::ToolWindow, Qt::Tool, false},
  };
  QWidget& window = widget<QWidget>(*form);
  for (const Case& c : cases) {
    // Changing the flags of a window makes Qt hide it, so the form has to be shown again after
    // each change. The form stays visible from one case to the next.
    form->setBorderStyle(c.style);
    EXPECT_EQ(window.windowType(), c.type) << int(c.style);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless) << int(c.style);
    EXPECT_TRUE(form->visible()) << int(c.style);
  }
}

TEST_F(QtBackend, TabMovesNothingBeforeNavigationIsOn) {
  Edit* first = form->createEdit();
  Edit* second = form->createEdit();
  first->setVisible(true);
  second->setVisible(true);
  first->setFocus();
  // While navigation is off, the key leaves the focus where it was. The same key moves it to the
  // second edit once navigation is on.
  EXPECT_EQ(driver.tab(*form, false), first);
  form->enableFocusNavigation();
  EXPECT_EQ(driver.tab(*form, false), second);
}

// ---- Tooltips -------------------------------------------------------------------

TEST_F(QtBackend, TooltipShowsAfterTheDelayAsPlainTextForTheGivenTime) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  qt.configureTooltips({"Tahoma", -11, 0, 0, 1}, 50, 300);
  qt.addTooltip(*edit, "http://host/?a=1&b=<2>");
  // The Enter event is sent by hand, as no mouse moves over an offscreen window.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(&widget<QLineEdit>(*edit), &enter);

  // 20 ms is less than the delay of 50, so nothing may show yet. The later waits have far longer
  // limits than the 50 and 300 ms need, to allow for a slow machine.
  driver.pump(20ms);
  EXPECT_FALSE(QToolTip::isVisible());
  ASSERT_TRUE(driver.pumpUntil([] { return QToolTip::isVisible(); }, 1s));
  QTextDocument shown;
  // The tooltip text may be escaped markup. Reading it through a document gives what the user
  // sees, and an unescaped "<2>" would be lost there as a tag.
  shown.setHtml(QToolTip::text());
  EXPECT_EQ(shown.toPlainText(), "http://host/?a=1&b=<2>");
  EXPECT_EQ(QFontInfo(QToolTip::font()).family(), "Liberation Sans");
  EXPECT_TRUE(driver.pumpUntil([] { return !QToolTip::isVisible(); }, 2s));
}

TEST_F(QtBackend, TooltipHidesWhenTheMouseLeavesAndIsForgottenWithItsControl) {
  Edit* edit = form->createEdit();
  edit->setVisible(true);
  qt.configureTooltips({"Tahoma", -11, 0, 0, 1}, 10, 5000);
  qt.addTooltip(*edit, "tip");
  QLineEdit& line = widget<QLineEdit>(*edit);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QCoreApplication::sendEvent(&line, &enter);
  ASSERT_TRUE(driver.pumpUntil([] { return QToolTip::isVisible(); }, 1s));
  QCoreApplication::sendEvent(&line, &leave);
  // The tip was set to stay for 5000 ms, so if it goes within one second it was the leaving that
  // hid it.
  EXPECT_TRUE(driver.pumpUntil([] { return !QToolTip::isVisible(); }, 1s));

  QCoreApplication::sendEvent(&line, &enter);
  edit->destroy();  // before the delay is over: nothing is shown for it
  // The delay is 10 ms. Waiting 100 gives a delay timer that outlived the control time to fire.
  driver.pump(100ms);
  EXPECT_FALSE(QToolTip::isVisible());
}

// ---- Boxes and dialogs ------------------------------------------------------------

TEST_F(QtBackend, MessageBoxIsModalPlainTextWithItsIconAndAnEmptyTitle) {
  auto timer = qt.createTimer();
  int ticks = 0;
  timer->setTickHandler([&] { ++ticks; });
  timer->start(20);
  whenOpen<QMessageBox>([&](QMessageBox& box) {
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.parentWidget(), widgetOf(*form));
    EXPECT_EQ(box.windowTitle(), "");
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.text(), "<b>1</b>\n2");
    EXPECT_EQ(box.buttons().size(), 1);
    // Runs events under the open box for about five periods of the timer. Three ticks are enough
    // below, which leaves room for delays.
    driver.pump(100ms);
    // The click ends the box's own loop, and only then does showMessageBox return.
    box.button(QMessageBox::Ok)->click();
  });
  MessageBoxRequest request{"<b>1</b>\r\n2", "", 0, MessageIcon::Information, 0, true};
  EXPECT_EQ(qt.showMessageBox(form, request), 0);
  EXPECT_GE(ticks, 3);  // the timer ticked under the box
}

TEST_F(QtBackend, MessageBoxAnswersTheIndexOfTheButtonPressedAndCancelOnEscape) {
  struct Case {
    int buttons;
    QMessageBox::StandardButton press;  // NoButton: Escape
    int answer;
  };
  // The answer is the place of the button in its set, counted from 0. In set 1 Cancel is 1, and
  // Escape gives the same; with a single button Escape answers 0. Number 99 is no known set and
  // falls back to a box with Ok.
  const Case cases[] = {
      {0, QMessageBox::NoButton, 0}, {1, QMessageBox::Cancel, 1}, {1, QMessageBox::NoButton, 1},
      {3, QMessageBox::No, 1},       {4, QMessageBox::No, 1},     {99, QMessageBox::Ok, 0},
  };
  for (const Case& c : cases) {
    whenOpen<QMessageBox>([c](QMessageBox& box) {
      if (c.press != QMessageBox::NoButton) {
        box.button(c.press)->click();
        return;
      }
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&box, &escape);
    });
    MessageBoxRequest request{"?", "", c.buttons, MessageIcon::Question, 0, false};
    EXPECT_EQ(qt.showMessageBox(nullptr, request), c.answer) << "buttons " << c.buttons;
  }
}

TEST_F(QtBackend, QuitEndsAnOpenBoxAndTheLoop) {
  // The box is opened from inside the running loop, so quit has to end two loops, the box's and
  // the platform's. The box then answers 0 and the forms are gone when runLoop returns.
  QTimer::singleShot(0, [&] {
    whenOpen<QMessageBox>([&](QMessageBox&) { qt.quit(); });
    EXPECT_EQ(qt.showMessageBox(form, {"open", "", 0, MessageIcon::None, 0, true}), 0);
  });
  qt.runLoop();
  EXPECT_TRUE(qt.loopEnded());
  EXPECT_TRUE(qt.forms().empty());
}

TEST_F(QtBackend, FileDialogIsQtsOwnWithTheRequestAndAnswersTheFileSystemBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = QString::fromUtf8("\xd0\xb1\xd0\xb0\xd0\xb7\xd0\xb0.txt");  // "база.txt"
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  whenOpen<QFileDialog>([&](QFileDialog& dialog) {
    // A native dialog would be no Qt widget to inspect or to drive from here.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.windowTitle(), "Open Dialog");
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog.nameFilters(), QStringList{"* (*)"});
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    dialog.selectFile(name);
    // QFileDialog makes accept protected, but QDialog's is public and virtual. Through the base
    // class the call still reaches the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();  // with the dialog's own check
  });
  FileDialogRequest request{"Open Dialog", "*|*.*", dir.path().toStdString(), ""};
  std::optional<Bytes> chosen = qt.showOpenFileDialog(form, request);
  // The answer is the path in the bytes the file system uses, not in Windows-1251 like the texts
  // of controls.
  QByteArray expected = QFile::encodeName(QDir(dir.path()).absoluteFilePath(name));
  EXPECT_EQ(chosen, Bytes(expected.constData(), size_t(expected.size())));
}

// Confirmed with the dialog's own check, as the user's OK is.
TEST_F(QtBackend, FileDialogTakesANameThatDoesNotExistAndTheNextStartsInTheChosenFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("base"));
  // Choosing a file may change the working directory of the whole process, so it is kept here and
  // put back at the end for the tests that follow.
  const QString start = QDir::currentPath();
  const QString folder = QDir(dir.filePath("base")).absolutePath();
  struct Case {
    QString typed;
    QString chosen;     // the full path answered
    QString nextStart;  // where the next dialog from "." starts
  };
  // The order counts. The first folder does not exist, so the next dialog still starts where the
  // test began; the second does, and from then on "." means that folder.
  const Case cases[] = {
      {"nowhere/none.txt", QDir(dir.path()).absoluteFilePath("nowhere/none.txt"), start},
      {"base/new.txt", folder + "/new.txt", folder},
  };
  for (const Case& c : cases) {
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
      dialog.selectFile(c.typed);
      // A dialog that insists would complain in a box of its own and stay.
      QTimer::singleShot(100, [] {
        if (auto* complaint = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) complaint->close();
      });
      static_cast<QDialog&>(dialog).accept();
      // If the dialog refused the name it would still be open and the test would hang. Rejecting
      // it turns that into a wrong answer below.
      if (dialog.isVisible()) dialog.reject();
    });
    std::optional<Bytes> chosen = qt.showOpenFileDialog(form, {"Open Dialog", "*|*.*", dir.path().toStdString(), ""});
    EXPECT_EQ(chosen, c.chosen.toStdString()) << c.typed.toStdString();
    QString nextStart;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
      nextStart = dialog.directory().absolutePath();
      dialog.reject();
    });
    EXPECT_EQ(qt.showOpenFileDialog(form, {"Open Dialog", "*|*.*", ".", ""}), std::nullopt);
    EXPECT_EQ(nextStart.toStdString(), c.nextStart.toStdString()) << c.typed.toStdString();
  }
  QDir::setCurrent(start);
}

TEST(QtFileDialogFilter, WindowsPatternsBecomeQtNameFilters) {
  struct Case {
    Bytes filter;
    QStringList expected;
  };
  // A filter is a row of label and pattern pairs split at "|". Semicolons become spaces and "*.*"
  // becomes "*", which in Qt also matches names without a dot. A last label with no pattern, like
  // "Alone", is dropped, and so is a pair whose pattern is empty.
  const Case cases[] = {
      {"*|*.*", {"* (*)"}},
      {"Links|*.txt;*.lst|All|*.*", {"Links (*.txt *.lst)", "All (*)"}},
      {"Odd|*.txt|Alone", {"Odd (*.txt)"}},
      {"Empty|", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(toNameFilters(c.filter), c.expected) << c.filter;
}

// ---- The platform ---------------------------------------------------------------

TEST_F(QtBackend, OnlyOneQtPlatformAtATime) {
  char name[] = "second";
  char* argv[] = {name, nullptr};
  // The fixture already holds one platform, and Qt allows a single application object, so the
  // second must throw before it creates another.
  EXPECT_THROW(QtPlatform(1, argv), std::logic_error);
}

// Qt would take these from the command line; the program has no option of
// its own but "/ih".
TEST(QtPlatformArguments, QtsOwnOptionsAreNotTaken) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile sheet(dir.filePath("red.qss"));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("QWidget { color: red; }");
  sheet.close();
  std::string sheetPath = sheet.fileName().toStdString();
  // Each option would show if Qt took it: a layout from right to left, a red style sheet, another
  // platform plugin and another style. The checks below look for these one by one.
  std::vector<std::string> arguments = {"lootmine",  "-reverse", "-stylesheet", sheetPath,
                                        "-platform", "minimal",  "-style",      "windows"};
  std::vector<char*> argv;
  // The pointers lead into the strings above, which must neither move nor go while the platform
  // exists. The null at the end follows the convention for argv and is not counted in the size
  // passed on.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  QtPlatform qt(static_cast<int>(arguments.size()), argv.data());
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(qApp->styleSheet().toStdString(), "");
  EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
  EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
  // Qt removes the options it recognises from the array it is given, so the caller's array must
  // not be the one it works on.
  EXPECT_STREQ(argv[1], "-reverse") << "the command line is left as it was";
}

TEST_F(QtBackend, ShowApplicationNamesTheApplication) {
  EXPECT_FALSE(qt.applicationShown());
  qt.showApplication("Lootmine DEMO 2.0");
  EXPECT_TRUE(qt.applicationShown());
  EXPECT_EQ(QApplication::applicationDisplayName(), "Lootmine DEMO 2.0");
}

TEST_F(QtBackend, OffscreenScreenHas96Dpi) { EXPECT_EQ(qt.screenDpi(), 96); }

// The headless backend's user side, handed a control of this backend,
// refuses it instead of acting on it as a headless one.
TEST_F(QtBackend, ItsControlsAreNoHeadlessOnes) {
  EXPECT_THROW(asHeadless(*form->createEdit()), std::logic_error);
  EXPECT_THROW(asHeadless(*form->createButton()), std::logic_error);
  EXPECT_THROW(asHeadless(*form->createListBox()), std::logic_error);
  EXPECT_THROW(asHeadless(*form), std::logic_error);
}

TEST_F(QtBackend, GrabWritesAPictureOfTheFormOrAnswersFalse) {
  form->createButton()->setCaption("INFO");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string path = dir.filePath("form.png").toStdString();
  ASSERT_TRUE(QtPlatform::grab(*form, path));
  QImage picture(QString::fromStdString(path));
  EXPECT_FALSE(picture.isNull());
  // The form's geometry is its outer size, while the picture has the size of the widget without
  // the window frame.
  EXPECT_EQ(picture.size(), widget<QWidget>(*form).size());  // the client area
  // The folder in this path does not exist, so the picture cannot be written and grab has to
  // answer false.
  EXPECT_FALSE(QtPlatform::grab(*form, dir.filePath("missing/form.png").toStdString()));
}

}  // namespace
}  // namespace platform::testing
