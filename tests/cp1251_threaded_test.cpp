#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Cp1251.h"

// The first conversions of the process come from several threads at once:
// one table is made, and every thread converts with it.
TEST(Cp1251Threads, ConvertAtOnceFromTheFirstUse) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  constexpr int threadCount = 8;
  std::vector<std::string> backAgain(threadCount);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) backAgain[t] = platform::utf8ToCp1251(platform::cp1251ToUtf8(bytes));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : backAgain) EXPECT_EQ(result, bytes);
}
