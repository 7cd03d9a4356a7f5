// A page that runs out of memory on its way through the chain, or that the
// downloader could not keep whole, is dropped whole: the rows it had added
// go, the rows of the pages before stay, the program and the scan go on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoPages.h"
#include "scheme/SchemeTexts.h"
#include "tests/support/MemoryExhauster.h"
#include "tests/support/SanitizerBuild.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

std::string pageOf(const std::string& name, const demo::DropSection& rows) {
  return demo::renderNpcPage(demo::barePage(name, {rows}));
}

class PageGuard : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    site.setPage("1", pageOf("First", {{"1", "1 - 2", "5 %"}}));
    site.setPage("2", pageOf("Second", {{"2", "1 - 2", "5 %"}, {"3", "1 - 2", "6 %"}, {"4", "1 - 2", "7 %"}}));
    site.setPage("3", pageOf("Third", {{"5", "3 - 4", "8 %"}}));
    startWindow();
  }
  void fetch(const std::string& npcId) {
    openPage(npcId);
    ASSERT_TRUE(waitUntilIdle()) << "page " << npcId << " never finished";
  }

  // Fetches the three pages, memory running out at the nth value through
  // link while the second one is processed.
  void runOutOfMemoryOnTheSecondPage(TLink& link, int n) {
    MemoryExhauster exhauster;
    exhauster.insertInto(link);
    fetch("1");
    exhauster.failAt(n);
    fetch("2");
    exhauster.failAt(0);
    fetch("3");

    EXPECT_EQ(tuples(), (Lines{"(1, 1, 1,  2, 5),", "(3, 5, 3,  4, 8),"}));
    EXPECT_EQ(recorder.events,
              (Lines{"page rows=1 refused=0 title=First ", "page rows=0 refused=0 too big for memory title=First ",
                     "page rows=1 refused=0 title=Third "}));
  }
};

// The second page's first two rows are in the list when the third runs out.
TEST_F(PageGuard, PageThatRunsOutOfMemoryAtARowLeavesNoRowAndTheNextPageGoesOn) {
  runOutOfMemoryOnTheSecondPage(scheme->RowCheck->out.Passed, 3);
}

// Every row of the page is in the list when its title runs out.
TEST_F(PageGuard, PageThatRunsOutOfMemoryAtItsTitleLeavesNoRow) {
  runOutOfMemoryOnTheSecondPage(scheme->TitleSuffixReplace->out.Result, 1);
}

// The conversion of the page to text is the first step that needs its size.
TEST_F(PageGuard, PageThatRunsOutOfMemoryBecomingTextIsDropped) {
  runOutOfMemoryOnTheSecondPage(scheme->DownloadHub->Out[0], 1);
}

// Sits in the downloader's Downloaded and makes the body lose bytes, as a
// body does whose download found no memory for some of them.
class BodySpoiler {
 public:
  void insertInto(TLink& link) {
    onward_ = link;
    link = linkTo<&BodySpoiler::Pass>(*this);
  }
  void Pass(TData& data, uint16_t) {
    if (spoil && data.StreamValue) {
      data.StreamValue->seek(int64_t{1} << 62);
      (void)data.StreamValue->write("x", 1);
      data.StreamValue->seek(0);
    }
    callEvent(onward_, data);
  }
  bool spoil = false;

 private:
  TLink onward_;
};

// A body the download could not keep whole is not read at all.
TEST_F(PageGuard, BodyThatLostBytesOnItsWayIsDroppedWhole) {
#ifdef LOOTMINE_SANITIZER_ENDS_ON_BAD_ALLOC
  GTEST_SKIP() << "the sanitizer ends the process where new would throw std::bad_alloc";
#endif
  BodySpoiler spoiler;
  spoiler.insertInto(scheme->Downloader->out.Downloaded);
  fetch("1");
  spoiler.spoil = true;
  fetch("2");
  spoiler.spoil = false;
  fetch("3");

  EXPECT_EQ(tuples(), (Lines{"(1, 1, 1,  2, 5),", "(3, 5, 3,  4, 8),"}));
  EXPECT_EQ(recorder.events,
            (Lines{"page rows=1 refused=0 title=First ", "page rows=0 refused=0 too big for memory title=First ",
                   "page rows=1 refused=0 title=Third "}));
}

}  // namespace
