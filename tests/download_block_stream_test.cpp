// The download's block memory stream against the platform's memory stream:
// the same writes, seeks and reads, across block boundaries and past the end,
// must give the same bytes, sizes and positions.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "download/BlockMemoryStream.h"
#include "tests/support/SanitizerBuild.h"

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

// A stream told the body's length up front keeps its bytes in one piece from
// the start; whether the length was right, short, long or nothing, it
// behaves as any other, and lends the same bytes.
TEST(BlockMemoryStream, AnAnnouncedLengthChangesNothingButWhereTheBytesLie) {
  std::mt19937 rng(13);
  for (size_t announced : {size_t{0}, size_t{1}, size_t{1025}, block + 1, 3 * block}) {
    for (int run = 0; run < 4; ++run) {
      platform::TMemoryStream expected;
      TBlockMemoryStream stream;
      stream.expect(announced);
      for (int step = 0; step < 20; ++step) {
        randomStep(stream, expected, rng);
        ASSERT_FALSE(HasFatalFailure()) << "announced " << announced << " run " << run << " step " << step;
      }
      std::shared_ptr<std::string> lent = stream.sharedBytes();
      ASSERT_NE(lent, nullptr);
      EXPECT_EQ(*lent, expected.bytes());
      EXPECT_FALSE(stream.lostBytes());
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

// A write so far past the end that no memory could hold the gap fails at
// once, and the stream tells it lost bytes; what it held stays.
TEST(BlockMemoryStream, WriteFarPastTheEndFailsAtOnceAndTellsItLostBytes) {
#ifdef LOOTMINE_SANITIZER_ENDS_ON_BAD_ALLOC
  GTEST_SKIP() << "the sanitizer ends the process where new would throw std::bad_alloc";
#endif
  for (bool announced : {false, true}) {
    TBlockMemoryStream stream;
    if (announced) stream.expect(4);
    ASSERT_EQ(stream.write("page", 4), 4u);
    stream.seek(int64_t{1} << 62);
    EXPECT_EQ(stream.write("x", 1), 0u) << "announced " << announced;
    EXPECT_TRUE(stream.lostBytes()) << "announced " << announced;
    EXPECT_EQ(stream.size(), 4) << "announced " << announced;
  }
}

// Once a write finds no memory, the stream has written nothing of it and
// tells from then on that it did not keep everything written to it.
TEST(BlockMemoryStream, TellsItLostBytesWhenMemoryRunsOut) {
#ifdef LOOTMINE_SANITIZER_ENDS_ON_BAD_ALLOC
  GTEST_SKIP() << "the sanitizer ends the process where new would throw std::bad_alloc";
#endif
  EXPECT_EXIT(
      {
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        struct rlimit limit {};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + (uint64_t{32} << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        TBlockMemoryStream stream;
        std::string bytes(block, 'a');
        int64_t kept = 0;
        while (kept < (int64_t{1} << 30) && stream.write(bytes.data(), bytes.size()) == bytes.size())
          kept += static_cast<int64_t>(bytes.size());
        bool told = kept < (int64_t{1} << 30) && stream.lostBytes() && stream.size() == kept;
        std::_Exit(told ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
