// The program's window on a real X11 desktop (Xvfb with a window manager),
// as the window manager shows it: the title bars of the boxes and the
// dialog, and the window's outer size, frame included. Skipped where Xvfb or
// openbox is not installed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internet/CurlInternet.h"
#include "platform/qt/QtWidgetControl.h"
#include "scheme/hiMainForm_1FEA490.h"
#include "tests/support/QtDriver.h"
#include "tests/support/XDesktop.h"

namespace {

using namespace std::chrono_literals;
using xdesktop::Window;

class Desktop : public testing::Test {
 protected:
  static void SetUpTestSuite() { desktop = xdesktop::Desktop::start(); }
  static void TearDownTestSuite() { desktop.reset(); }
  void SetUp() override {
    if (!desktop) GTEST_SKIP() << "no Xvfb with openbox here";
    xdesktop::useForQt(*desktop);
    driver = std::make_unique<platform::testing::QtDriver>();
  }
  void TearDown() override {
    goInert();
    scheme.reset();
    driver.reset();
  }

  // The window as the window manager has it once it manages it, the
  // message loop running meanwhile.
  std::optional<Window> managed(const QWidget& widget, const std::function<bool(const Window&)>& holds = {}) {
    const auto id = static_cast<unsigned long>(widget.winId());
    std::optional<Window> seen;
    driver->pumpUntil(
        [&] {
          seen.reset();
          for (const Window& window : desktop->windows())
            if (window.id == id) seen = window;
          return seen && (!holds || holds(*seen));
        },
        10s);
    return seen;
  }
  // The title bar of the box open now.
  std::optional<std::string> boxTitle() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return std::nullopt;
    std::optional<Window> window = managed(*box);
    return window ? std::optional(window->title) : std::nullopt;
  }
  QWidget& widgetOf(THIWin& element) { return *platform::widgetOf(*element.control()); }
  void buildScheme() {
    scheme = std::make_unique<TClassMainForm_1FEA490>(driver->platform(), internet, TSchemeSettings{}, nullptr);
  }

  static inline std::unique_ptr<xdesktop::Desktop> desktop;
  std::unique_ptr<platform::testing::QtDriver> driver;
  platform::CurlInternet internet;
  std::unique_ptr<TClassMainForm_1FEA490> scheme;
};

// The notice and the INFO box have no caption; the end notice is the same
// box with another text.
TEST_F(Desktop, BoxesWithoutACaptionHaveAnEmptyTitleBarAndTheDialogItsTitleAlone) {
  std::vector<std::optional<std::string>> titles;
  driver->answerMessageBoxes([&](const platform::MessageBoxRequest&) {
    titles.push_back(boxTitle());
    return 0;
  });
  driver->answerFileDialogs([&](const platform::FileDialogRequest&) {
    titles.push_back(boxTitle());
    return std::nullopt;
  });
  buildScheme();
  scheme->MainForm->Start();  // the start-up notice
  ASSERT_TRUE(managed(widgetOf(*scheme->MainForm)));
  static_cast<QPushButton&>(widgetOf(*scheme->InfoButton)).click();
  static_cast<QPushButton&>(widgetOf(*scheme->OpenButton)).click();
  EXPECT_EQ(titles, (std::vector<std::optional<std::string>>{"", "", "Open Dialog"}));
}

TEST_F(Desktop, BoxesWithACaptionShowItAlone) {
  driver->qtPlatform().showApplication("Lootmine DEMO 2.0");
  std::optional<std::string> title;
  driver->answerMessageBoxes([&](const platform::MessageBoxRequest&) {
    title = boxTitle();
    return 0;
  });
  driver->platform().showMessageBox(nullptr, {"text", "Lootmine", 0, platform::MessageIcon::None, 0, false});
  EXPECT_EQ(title, "Lootmine");
}

TEST_F(Desktop, MainWindowIs416By403FrameAndTitleBarIncluded) {
  buildScheme();
  scheme->MainForm->Start();
  // Framed, then given the time to settle.
  ASSERT_TRUE(managed(widgetOf(*scheme->MainForm), [](const Window& now) { return now.outer != now.client; }));
  driver->pump(300ms);
  std::optional<Window> window = managed(widgetOf(*scheme->MainForm));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->outer, (xdesktop::Rect{0, 0, 416, 403}));
  EXPECT_EQ(window->title, "Lootmine DEMO 2.0");
  EXPECT_TRUE(scheme->MainForm->form()->geometry() == (platform::Rect{0, 0, 416, 403})) << "as the window layer has it";

  // Sized otherwise, by the user or the manager, it keeps that size.
  widgetOf(*scheme->MainForm).showMaximized();
  EXPECT_TRUE(managed(widgetOf(*scheme->MainForm), [](const Window& now) { return now.outer.width == 1024; }));
  driver->pump(300ms);
  window = managed(widgetOf(*scheme->MainForm));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->outer.width, 1024) << "the width of the screen";
}

}  // namespace
