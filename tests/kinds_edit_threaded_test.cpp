// A worker thread reading an edit field's text, as the downloader does.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "elements/hiEdit.h"
#include "elements/hiMainForm.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/KindsProbe.h"

using namespace kinds_test;
using platform::HeadlessPlatform;

namespace {

// Lets a second thread pull the text of an edit field while the test's own thread plays the user
// interface thread. The worker's request is served only while that thread runs the layer, so it
// must wait through the layer and not simply block. After shutdown nobody serves requests, and the
// pull must then return by itself.
class EditThreadTest : public ::testing::Test {
 protected:
  HeadlessPlatform layer{HeadlessPlatform::Clock::Manual};
  THIMainForm mainForm{layer};
  THIEdit edit{layer, mainForm};
  LiveRuntime live;

  void SetUp() override {
    edit.InitialText = "http://host/?aion=npc_info&id=1";
    edit.setUp();
  }

  std::string pullFromWorker() {
    std::string text;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      TData value;
      pullData(linkTo<&THIEdit::Text>(edit), value);
      text = value.StrValue;
      done = true;
    });
    // Runs the layer until the worker is done; joining first would leave the worker waiting for a
    // thread that is itself blocked.
    bool finished = layer.waitUntil([&] { return done.load(); }, std::chrono::seconds(10));
    worker.join();
    EXPECT_TRUE(finished);
    return text;
  }
};

TEST_F(EditThreadTest, AWorkerGetsTheTextFetchedOnTheUserInterfaceThread) {
  EXPECT_EQ(pullFromWorker(), "http://host/?aion=npc_info&id=1");
  TData next = dtString("http://host/?aion=npc_info&id=2");
  edit.SetText(next, 0);
  EXPECT_EQ(pullFromWorker(), "http://host/?aion=npc_info&id=2");
}

TEST_F(EditThreadTest, AWorkerAskingAfterTheLoopHasEndedGetsAnEmptyTextAtOnce) {
  layer.shutdown();
  std::string text = "unset";
  std::thread worker([&] {
    TData value;
    edit.Text(value, 0);
    text = value.StrValue;
  });
  // Joins without running the layer, so the worker must finish unaided.
  worker.join();
  EXPECT_EQ(text, "");
}

}  // namespace
