// Message boxes and the open dialog through the headless layer's script,
// recorded.

#include <gtest/gtest.h>

#include "elements/hiMainForm.h"
#include "elements/hiMessage.h"
#include "elements/hiODialog.h"
#include "elements/hiTimer.h"
#include "tests/support/KindsProbe.h"
#include "tests/support/RecordingPlatform.h"

using namespace kinds_test;
using platform::testing::RecordingPlatform;

namespace {

using Order = std::vector<std::string>;

// Runs the message box and open dialog kinds against a layer that records each request together
// with its owner window. Handlers set on the layer stand in for the user's answer, and the tests
// compare the recorded request with the properties they set. The shared log collects the names and
// values that the probes receive, and its order tells whether an output fires inside the call or
// after it.
class BoxesTest : public ::testing::Test {
 protected:
  // Declaration order matters: mainForm is built on layer and probe on log, so each must come
  // after what it uses and is destroyed before it.
  RecordingPlatform layer{RecordingPlatform::Clock::Manual};
  THIMainForm mainForm{layer};
  LiveRuntime live;
  EventLog log;
  Probe probe{log, "probe"};
};

TEST_F(BoxesTest, MessageShowsItsSettingsOwnedByTheMainWindow) {
  THIMessage message{layer, mainForm};
  message.Text = "\xea\xee\xed\xe5\xf6 \xef\xe5\xf0\xe5\xe1\xee\xf0\xe0";  // "конец перебора"
  message.Caption = "title";
  message.Buttons = 1;
  message.Icon = 4;
  message.DefaultButton = 1;
  // With Text set, the incoming value must not replace it in the box.
  TData incoming = dtString("not shown");
  message.Show(incoming, 0);

  // Stops the test here if nothing was recorded, since the next line indexes the list.
  ASSERT_EQ(layer.messageBoxes().size(), 1u);
  const platform::testing::MessageBoxRecord& box = layer.messageBoxes()[0];
  EXPECT_EQ(box.request.text, message.Text);
  EXPECT_EQ(box.request.caption, "title");
  EXPECT_EQ(box.request.buttons, 1);
  EXPECT_EQ(box.request.icon, platform::MessageIcon::Information);
  EXPECT_EQ(box.request.defaultButton, 1);
  EXPECT_TRUE(box.request.owned);
  EXPECT_EQ(box.owner, mainForm.form());
}

// Without a Text property the incoming value is turned into text: a string passes through, -5
// becomes "-5" and null gives an empty box, which is still shown.
TEST_F(BoxesTest, MessageWithoutTextShowsTheIncomingValue) {
  struct Row {
    TData incoming;
    const char* shown;
  };
  const Row rows[] = {{dtString("from the link"), "from the link"}, {dtInteger(-5), "-5"}, {dtNull(), ""}};
  THIMessage message{layer, mainForm};
  for (const Row& row : rows) {
    TData incoming = row.incoming;
    message.Show(incoming, 0);
    // The layer keeps the boxes of the earlier rows as well, so this row's box is the last one.
    EXPECT_EQ(layer.messageBoxes().back().request.text, row.shown);
  }
}

TEST_F(BoxesTest, MessageIconsOutsideTheKnownOnesShowNone) {
  THIMessage message{layer, mainForm};
  message.Icon = 9;
  TData incoming;
  message.Show(incoming, 0);
  EXPECT_EQ(layer.messageBoxes()[0].request.icon, platform::MessageIcon::None);
}

// The answer goes out directly: the handler notes "open" while Show is running, Answered then
// delivers 2, and only afterwards does the caller note "returned".
TEST_F(BoxesTest, MessageWaitsForTheAnswerAndFiresItAfterward) {
  layer.setMessageBoxHandler([this](const platform::MessageBoxRequest&) {
    log.note("open");
    return 2;
  });
  THIMessage message{layer, mainForm};
  message.out.Answered = probe.link();
  Caller<&THIMessage::Show, THIMessage> caller{message, log};
  caller.fire(dtNull());
  EXPECT_EQ(log.order, (Order{"open", "probe", "returned"}));
  EXPECT_EQ(log.values[0].IntValue, 2);
}

TEST_F(BoxesTest, TicksGoOnWhileABoxIsOpen) {
  THITimer timer{layer};
  timer.Interval = 100;
  Probe ticked{log, "tick"};
  timer.out.Ticked = ticked.link();
  TData none;
  timer.Start(none, 0);
  layer.setMessageBoxHandler([this](const platform::MessageBoxRequest&) {
    // The manual clock moves only when told to, so advancing it by 300 inside the handler makes an
    // interval of 100 elapse three times before the box closes.
    layer.advance(300);
    return 0;
  });
  THIMessage message{layer, mainForm};
  message.Show(none, 0);
  EXPECT_EQ(log.order, (Order{"tick", "tick", "tick"}));
}

TEST_F(BoxesTest, DialogAsksWithItsSettingsAndFiresTheChosenPathAfterReturning) {
  // The path comes to 5010 characters, far more than a fixed path buffer would usually hold.
  std::string longPath = "/" + std::string(5000, 'p') + "/base.txt";
  layer.setFileDialogHandler([&](const platform::FileDialogRequest&) { return longPath; });
  THIODialog dialog{layer, mainForm};
  dialog.Title = "Open Dialog";
  dialog.Filter = "*|*.*";
  dialog.InitialDir = ".";
  dialog.out.Chosen = probe.link();
  Caller<&THIODialog::Execute, THIODialog> caller{dialog, log};

  caller.fire(dtNull());

  ASSERT_EQ(layer.fileDialogs().size(), 1u);
  const platform::testing::FileDialogRecord& asked = layer.fileDialogs()[0];
  EXPECT_EQ(asked.request.title, "Open Dialog");
  EXPECT_EQ(asked.request.filter, "*|*.*");
  EXPECT_EQ(asked.request.initialDir, ".");
  EXPECT_EQ(asked.request.fileName, "");
  EXPECT_EQ(asked.owner, mainForm.form());
  // Unlike the message box's answer, the chosen path is deferred, so the caller gets control back
  // first.
  EXPECT_EQ(log.order, (Order{"returned", "probe"}));
  EXPECT_EQ(log.values[0].StrValue, longPath);  // no length limit
}

TEST_F(BoxesTest, ACancelledDialogFiresNothing) {
  layer.setFileDialogHandler([](const platform::FileDialogRequest&) { return std::nullopt; });
  THIODialog dialog{layer, mainForm};
  dialog.out.Chosen = probe.link();
  TData incoming = dtString("kept");
  // Going through callEvent also runs a deferred output, so an empty log proves that none was left
  // waiting.
  callEvent(linkTo<&THIODialog::Execute>(dialog), incoming);
  EXPECT_TRUE(log.order.empty());
  EXPECT_EQ(incoming.StrValue, "kept");
}

TEST_F(BoxesTest, BoxesAfterTheWindowIsGoneHaveNoOwner) {
  THIMessage message{layer, mainForm};
  THIODialog dialog{layer, mainForm};
  // Ends the window while mainForm itself lives on; both kinds still hold a form to ask, and must
  // then pass a null owner.
  layer.shutdown();
  TData none;
  message.Show(none, 0);
  dialog.Execute(none, 0);
  EXPECT_EQ(layer.messageBoxes()[0].owner, nullptr);
  EXPECT_EQ(layer.fileDialogs()[0].owner, nullptr);
}

}  // namespace
