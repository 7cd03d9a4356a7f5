// The visual base and the main window on the headless layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "elements/hiEdit.h"
#include "elements/hiHintManager.h"
#include "elements/hiLabel.h"
#include "elements/hiMainForm.h"
#include "elements/hiMessage.h"
#include "platform/headless/HeadlessCast.h"
#include "tests/support/KindsProbe.h"
#include "tests/support/RecordingPlatform.h"

using namespace kinds_test;
using platform::testing::RecordingPlatform;

namespace {

// The main form is built on the layer and declared after it, so it is freed while the layer still
// exists. Start switches the runtime live for more than this fixture, so TearDown switches it back
// before the members are freed and the next test runs.
class WindowTest : public ::testing::Test {
 protected:
  RecordingPlatform layer{RecordingPlatform::Clock::Manual};
  THIMainForm mainForm{layer};

  void TearDown() override { goInert(); }

  // Only addresses are compared and the control is never read, so a pointer to a destroyed control
  // may be passed. The form itself must still exist.
  bool onForm(const platform::Control* control) const {
    std::vector<platform::Control*> controls = platform::asHeadless(*mainForm.form()).controls();
    return std::find(controls.begin(), controls.end(), control) != controls.end();
  }
};

TEST_F(WindowTest, SetUpAppliesTheBaseProperties) {
  THIEdit field{layer, mainForm};
  field.Left = 305;
  field.Top = 10;
  field.Width = 75;
  field.Height = 14;
  field.Color = platform::rgb(130, 0, 0);
  field.Font = TFontRec{"Arial", 8, 1 | 4, platform::rgb(1, 2, 3), 204};
  field.Ctl3D = 1;
  field.Enabled = 0;
  // Properties are plain values until setUp creates the control and applies them, so they have to
  // be set before this call.
  field.setUp();

  platform::Control* control = field.control();
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(onForm(control));
  EXPECT_EQ(control->geometry(), (platform::Rect{305, 10, 75, 14}));
  EXPECT_EQ(control->color(), platform::rgb(130, 0, 0));
  // The size 8 arrives as height -11: 8 points at 96 dots per inch are 10.67 pixels, rounded, with
  // the minus sign marking a character height.
  EXPECT_EQ(control->font(), (platform::Font{"Arial", -11, 1 | 4, platform::rgb(1, 2, 3), 204}));
  EXPECT_FALSE(control->sunkenEdge());
  EXPECT_FALSE(control->enabled());
  EXPECT_TRUE(control->visible());
}

TEST_F(WindowTest, Ctl3DZeroGivesTheSunkenEdge) {
  THILabel label{layer, mainForm};
  // The property works the other way round from what its name suggests: 0 gives the sunken edge
  // and 1 leaves it out.
  label.Ctl3D = 0;
  label.setUp();
  EXPECT_TRUE(label.control()->sunkenEdge());
  EXPECT_TRUE(label.control()->enabled());
}

TEST_F(WindowTest, AHiddenElementStaysHidden) {
  THIEdit hidden{layer, mainForm};
  hidden.Visible = 0;
  hidden.setUp();
  // Hiding does not skip the creation: the control exists and is merely not visible.
  ASSERT_NE(hidden.control(), nullptr);
  EXPECT_FALSE(hidden.control()->visible());
}

TEST_F(WindowTest, ParentFontTakesTheFormsFont) {
  mainForm.Font = TFontRec{"MS Sans Serif", 8, 2, 0, 1};
  // The form is set up first so that it already has its font when the label takes it over. The
  // label's own Arial 20 must then have no effect.
  mainForm.setUp();
  THILabel label{layer, mainForm};
  label.Font = TFontRec{"Arial", 20, 0, 0, 1};
  label.ParentFont = 1;
  label.setUp();
  EXPECT_EQ(label.control()->font(), mainForm.form()->font());
  EXPECT_EQ(label.control()->font().name, "MS Sans Serif");
}

TEST_F(WindowTest, AnElementFreedFirstDestroysItsControl) {
  platform::Control* control = nullptr;
  {
    THILabel label{layer, mainForm};
    label.setUp();
    // The address is kept beyond the label's life only to look for it among the form's controls,
    // never to use the control.
    control = label.control();
    EXPECT_TRUE(onForm(control));
  }
  EXPECT_FALSE(onForm(control));
}

TEST_F(WindowTest, AControlTheLayerDestroysIsForgottenAndNotFreedAgain) {
  // Holding the label by pointer lets the test free it at a chosen moment, after the layer has
  // already destroyed its control.
  auto label = std::make_unique<THILabel>(layer, mainForm);
  label->setUp();
  THIHintManager hints{layer};
  label->Hint = "tip";
  label->attachTooltip(hints);

  layer.shutdown();  // the loop's end destroys every form and control

  EXPECT_EQ(label->control(), nullptr);
  EXPECT_EQ(mainForm.form(), nullptr);
  TData text = dtString("after the end");
  label->SetText(text, 0);  // no control to show it on: nothing happens
  label.reset();            // and freeing the element frees nothing twice
}

TEST_F(WindowTest, FreeingTheMainFormFirstTellsItsControls) {
  auto form = std::make_unique<THIMainForm>(layer);
  THIEdit edit{layer, *form};
  edit.setUp();
  // The edit outlives the form here. It must have dropped its control by the time the form is
  // gone, and its text then reads as empty instead of coming from a destroyed control.
  form.reset();
  EXPECT_EQ(edit.control(), nullptr);
  TData value;
  edit.Text(value, 0);
  EXPECT_EQ(value.StrValue, "");
}

TEST_F(WindowTest, AnElementWhoseParentIsGoneGetsNoControl) {
  // The layer goes down before the label is even made, so setUp finds no form to put a control on
  // and has to cope with that.
  layer.shutdown();
  THILabel label{layer, mainForm};
  label.setUp();
  EXPECT_EQ(label.control(), nullptr);
}

TEST_F(WindowTest, TooltipAttachRegistersANonEmptyHintOnly) {
  THIHintManager hints{layer};
  THIEdit withHint{layer, mainForm};
  withHint.Hint = "http://host/?aion=npc_info&id=253653";
  withHint.setUp();
  THIEdit without{layer, mainForm};
  without.setUp();
  withHint.attachTooltip(hints);
  without.attachTooltip(hints);

  EXPECT_EQ(layer.tooltipCount(), 1u);
  // The tooltip is found through the control it belongs to, so this also shows that the hint went
  // to the right field.
  EXPECT_EQ(layer.tooltipOf(*withHint.control()), withHint.Hint);
  EXPECT_EQ(withHint.edit()->text(), "");  // the hint is not the field's text
}

TEST_F(WindowTest, AFreedElementTakesItsTooltipAlong) {
  // The manager is declared outside the block and outlives the label, so the count can fall to 0
  // only through the label's own end.
  THIHintManager hints{layer};
  {
    THILabel label{layer, mainForm};
    label.Hint = "tip";
    label.setUp();
    label.attachTooltip(hints);
    EXPECT_EQ(layer.tooltipCount(), 1u);
  }
  EXPECT_EQ(layer.tooltipCount(), 0u);
}

TEST_F(WindowTest, TheHintManagerConfiguresTheLayersTooltips) {
  // Building the manager is enough to hand the settings to the layer; no setUp or attach is
  // needed.
  THIHintManager hints{layer};
  ASSERT_TRUE(layer.tooltipSettings().has_value());
  const platform::TooltipSettings& settings = *layer.tooltipSettings();
  EXPECT_EQ(settings.font.name, "Tahoma");
  EXPECT_EQ(settings.font.height, -11);
  EXPECT_EQ(settings.font.color, platform::systemColor(platform::colorInfoText));
  EXPECT_EQ(settings.showAfterMs, 500);
  EXPECT_EQ(settings.showForMs, 5000);
}

TEST_F(WindowTest, TheMainFormIsMadeHiddenAndStaysHiddenThroughSetUp) {
  // The form exists from the constructor on, before any setUp, which is why other elements can be
  // built on it straight away.
  ASSERT_NE(mainForm.form(), nullptr);
  EXPECT_EQ(layer.forms(), (std::vector<platform::Form*>{mainForm.form()}));
  mainForm.Caption = "Lootmine DEMO 2.0";
  mainForm.Left = 0;
  mainForm.Top = 0;
  mainForm.Width = 416;
  mainForm.Height = 403;
  mainForm.BorderStyle = 2;
  mainForm.Icon = "TOPICON";
  mainForm.Ctl3D = 1;
  mainForm.setUp();

  platform::Form* form = mainForm.form();
  EXPECT_FALSE(form->visible());
  EXPECT_EQ(form->caption(), "Lootmine DEMO 2.0");
  EXPECT_EQ(form->geometry(), (platform::Rect{0, 0, 416, 403}));
  auto* headless = &platform::asHeadless(*form);
  // BorderStyle 2 is the value that becomes a sizeable border.
  EXPECT_EQ(headless->borderStyle(), platform::BorderStyle::Sizeable);
  EXPECT_EQ(headless->icon(), "TOPICON");
  EXPECT_FALSE(form->sunkenEdge());
}

TEST_F(WindowTest, StartFiresStartedBeforeTheWindowAppears) {
  mainForm.Caption = "Lootmine";
  mainForm.setUp();
  THIMessage notice{layer, mainForm};
  notice.Text = "notice";
  // The message box serves as a witness: the layer records with each box whether the main form was
  // visible at that moment. After Start returns the window is shown, so the order could no longer
  // be seen from outside.
  mainForm.out.Started = linkTo<&THIMessage::Show>(notice);
  EXPECT_FALSE(isLive());

  mainForm.Start();

  ASSERT_EQ(layer.messageBoxes().size(), 1u);
  EXPECT_FALSE(layer.messageBoxes()[0].mainFormVisible);
  EXPECT_TRUE(layer.messageBoxes()[0].applicationShown);
  EXPECT_EQ(layer.applicationCaption(), "Lootmine");
  EXPECT_TRUE(isLive());
  EXPECT_TRUE(mainForm.form()->visible());
}

TEST_F(WindowTest, StartedFiresOnceWithNull) {
  EventLog log;
  Probe started{log, "started"};
  mainForm.out.Started = started.link();
  mainForm.Start();
  // A second Start must not fire the event again, so the log holds a single entry.
  mainForm.Start();
  ASSERT_EQ(log.order, (std::vector<std::string>{"started"}));
  EXPECT_TRUE(log.values[0].isNull());
}

TEST_F(WindowTest, AMainFormFreedBeforeTheStartLeavesNoHandlerBehind) {
  // Two main forms share one layer here. The probe outlives the early form, so a handler left
  // behind would show up in the log when the other form starts.
  auto early = std::make_unique<THIMainForm>(layer);
  EventLog log;
  Probe started{log, "early"};
  early->out.Started = started.link();
  early.reset();
  mainForm.Start();  // would call into the freed element otherwise
  EXPECT_TRUE(log.order.empty());
}

TEST_F(WindowTest, ClosingTheWindowMakesTheRoutinesInertAndEndsTheLoop) {
  mainForm.Start();
  platform::asHeadless(*mainForm.form()).close();
  // The runtime is already inert when close returns, before the loop gets to run.
  EXPECT_FALSE(isLive());
  layer.runLoop();  // returns at once: the quit is pending
  EXPECT_TRUE(layer.loopEnded());
}

TEST_F(WindowTest, AWindowClosedInsideStartedIsNotShown) {
  // The close happens in the middle of Start, which fires Started before showing the window. Start
  // therefore has to notice the closing once the chain returns. The form object still exists after
  // the close, as the check below reads it.
  Action close{[this](TData&) { platform::asHeadless(*mainForm.form()).close(); }};
  mainForm.out.Started = close.link();
  mainForm.Start();
  EXPECT_FALSE(mainForm.form()->visible());
}

TEST_F(WindowTest, AHiddenMainFormStaysHiddenAtStart) {
  // Visible is set after construction and without a setUp, so Start itself has to respect it.
  mainForm.Visible = 0;
  mainForm.Start();
  EXPECT_FALSE(mainForm.form()->visible());
}

}  // namespace
