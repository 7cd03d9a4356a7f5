// The traffic meter: the label after every read of a download. Exact read
// sizes come from a scripted Internet layer; one download goes over the
// loopback site as well.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeInternet.h"
#include "tests/support/SchemeFixture.h"

namespace {

using Lines = std::vector<std::string>;

// n followed by "Kb Трафика".
std::string kb(int n) { return std::to_string(n) + "Kb \xd2\xf0\xe0\xf4\xe8\xea\xe0"; }

class TrafficMeter : public schemetest::SchemeFixture {
 protected:
  void SetUp() override {
    SchemeFixture::SetUp();
    // The tap sits on the formatter's output before the window starts and a page is opened, so it
    // holds the label texts in the order they were sent.
    labelTap.insertInto(scheme->TrafficFormat->out.Result);
    startWindow();
  }
  platform::Internet& internet() override { return fakeInternet; }

  std::string label() const { return scheme->TrafficLabel->label()->text(); }
  // One download whose reads hand out pieces of these sizes.
  void download(const std::vector<size_t>& readSizes) {
    fakenet::FakeAnswer answer;
    // Each size is one read. The final empty read has no piece here, so n sizes give n + 1 labels,
    // and no sizes still give one.
    for (size_t size : readSizes) answer.pieces.emplace_back(size, 'x');
    fakeInternet.answers = {answer};
    openPage("1");
    // A fatal assertion leaves only this helper, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(waitUntilIdle());
  }

  fakenet::FakeInternet fakeInternet;
  schemetest::LinkTap labelTap;
};

struct ReadCase {
  const char* name;
  std::vector<size_t> readSizes;
  Lines labels;  // after each read, the final empty one included
};

class TrafficAfterEveryRead : public TrafficMeter, public testing::WithParamInterface<ReadCase> {};

TEST_P(TrafficAfterEveryRead, ShowsTheKilobytesSoFarRoundedHalfToEven) {
  download(GetParam().readSizes);
  EXPECT_EQ(labelTap.seen, GetParam().labels);
  // back() needs at least one label in the case; NoRead has one, for the final empty read.
  EXPECT_EQ(label(), GetParam().labels.back());
}

// Exact halves go to the even number: 1025 + 511 = 1536 bytes is 1.5 Kb and shows 2, while 1025 +
// 1025 + 510 = 2560 bytes is 2.5 Kb and also shows 2.
const ReadCase readCases[] = {
    {"NoRead", {}, {kb(0)}},
    {"UnderOneAndAHalf", {1025, 175}, {kb(1), kb(1), kb(1)}},
    {"HalfRoundsDownToZero", {512}, {kb(0), kb(0)}},
    {"OverHalfRoundsUpToOne", {513}, {kb(1), kb(1)}},
    {"OneAndAHalfRoundsUpToTwo", {1025, 511}, {kb(1), kb(2), kb(2)}},
    {"TwoAndAHalfRoundsDownToTwo", {1025, 1025, 510}, {kb(1), kb(2), kb(2), kb(2)}},
    {"UnderThreeAndAHalf", {1025, 1025, 1025, 508}, {kb(1), kb(2), kb(3), kb(3), kb(3)}},
};

INSTANTIATE_TEST_SUITE_P(Reads, TrafficAfterEveryRead, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(TrafficMeter, StartsAtZeroAndIsNotAddedUpOverDownloads) {
  EXPECT_EQ(label(), kb(0));
  download({1025, 1025});
  EXPECT_EQ(label(), kb(2));
  // 100 bytes alone round to 0; added to the 2050 before them they would still show 2.
  download({100});
  EXPECT_EQ(label(), kb(0));
}

TEST_F(TrafficMeter, DownloadThatFailsToOpenLeavesTheLabel) {
  download({1025, 1025});
  fakeInternet.failOpenUrl = true;
  openPage("2");
  ASSERT_TRUE(waitUntilIdle());
  EXPECT_EQ(label(), kb(2));
  // Two reads and the final empty one of the first download; the failed open sends no text.
  EXPECT_EQ(labelTap.seen.size(), 3u);
}

class TrafficOverTheSite : public schemetest::SchemeFixture {};

TEST_F(TrafficOverTheSite, FollowsTheBytesAsTheyArriveAndEndsWithTheWholePage) {
  schemetest::LinkTap labelTap;
  labelTap.insertInto(scheme->TrafficFormat->out.Result);
  startWindow();
  // 3000 / 1024 is about 2.93, so the whole page shows as 3.
  site.setPage("5", std::string(3000, 'x'));
  openPage("5");
  ASSERT_TRUE(waitUntilIdle());

  ASSERT_GE(labelTap.seen.size(), 4u) << "a 3000-byte body takes at least three reads and the final one";
  EXPECT_EQ(labelTap.seen.back(), kb(3));
  EXPECT_EQ(labelTap.seen[labelTap.seen.size() - 2], kb(3)) << "the last two reads carry the same total";
  EXPECT_EQ(scheme->TrafficLabel->label()->text(), kb(3));
}

}  // namespace
