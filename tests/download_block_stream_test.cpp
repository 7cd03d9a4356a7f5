// The download's block memory stream against the platform's memory stream:
// the same writes, seeks and reads, across block boundaries and past the end,
// must give the same bytes, sizes and positions.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "download/BlockMemoryStream.h"

namespace {

constexpr size_t block = TBlockMemoryStream::blockSize;

std::string bytesOf(size_t count, std::mt19937& rng) {
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// One random write, seek or read on both streams; they must agree.
void randomStep(TBlockMemoryStream& stream, platform::TMemoryStream& expected, std::mt19937& rng) {
  // Lengths and places that land on, just before and just after block edges.
  const size_t lengths[] = {0, 1, 1025, block - 1, block, block + 1, 3 * block + 5};
  const int64_t places[] = {-5, 0, 1, 1024, int64_t(block) - 1, int64_t(block), 2 * int64_t(block) + 3};
  const int what = static_cast<int>(rng() % 3);
  if (what == 0) {
    std::string bytes = bytesOf(lengths[rng() % std::size(lengths)], rng);
    ASSERT_EQ(stream.write(bytes.data(), bytes.size()), expected.write(bytes.data(), bytes.size()));
  } else if (what == 1) {
    int64_t place = places[rng() % std::size(places)] + (rng() % 2 ? expected.size() : 0);
    stream.seek(place);
    expected.seek(place);
  } else {
    size_t length = lengths[rng() % std::size(lengths)];
    std::string got(length, 'x'), want(length, 'x');
    ASSERT_EQ(stream.read(got.data(), length), expected.read(want.data(), length));
    ASSERT_EQ(got, want);
  }
  ASSERT_EQ(stream.size(), expected.size());
  ASSERT_EQ(stream.position(), expected.position());
}

TEST(BlockMemoryStream, BehavesAsTheMemoryStreamDoes) {
  std::mt19937 rng(7);
  for (int run = 0; run < 40; ++run) {
    platform::TMemoryStream expected;
    TBlockMemoryStream stream;
    for (int step = 0; step < 30; ++step) {
      randomStep(stream, expected, rng);
      ASSERT_FALSE(HasFatalFailure()) << "run " << run << " step " << step;
    }
  }
}

// Lent in one piece, the bytes are the stream's; the stream goes on as before,
// and nothing it does later changes the bytes it lent.
TEST(BlockMemoryStream, LendsItsBytesInOnePieceAndGoesOnAsBefore) {
  std::mt19937 rng(11);
  for (int run = 0; run < 20; ++run) {
    platform::TMemoryStream expected;
    TBlockMemoryStream stream;
    for (int step = 0; step < 10; ++step) randomStep(stream, expected, rng);
    std::shared_ptr<std::string> lent = stream.sharedBytes();
    ASSERT_NE(lent, nullptr);
    ASSERT_EQ(*lent, expected.bytes()) << "run " << run;
    EXPECT_EQ(stream.sharedBytes(), lent) << "joined once";
    ASSERT_EQ(stream.position(), expected.position());
    const std::string snapshot = *lent;
    for (int step = 0; step < 10; ++step) {
      randomStep(stream, expected, rng);
      ASSERT_FALSE(HasFatalFailure()) << "run " << run << " step " << step;
    }
    EXPECT_EQ(*lent, snapshot) << "run " << run;
  }
}

}  // namespace
