/*
 * Checks the memory stream's growth and reading, and which paths a file stream agrees to write and
 * what it leaves in them.
 */
#include "platform/Stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using platform::TMemoryStream;
using platform::TWriteFileStream;

// The process id in the folder name keeps test processes running at the same time apart.
class StreamFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("lootmine-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
};

TEST(MemoryStream, GrowsWithWritesAndReadsBackFromAnyPosition) {
  TMemoryStream stream;
  // The length is given because the literal holds a zero byte.
  EXPECT_EQ(stream.write("ab\0cd", 5), 5u);
  EXPECT_EQ(stream.size(), 5);
  stream.seek(1);
  char buffer[8] = {};
  // From position 1 only four of the five bytes remain, so the read comes back short; at the end
  // it gives 0.
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), std::string("b\0cd", 4));
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 0u);
}

TEST_F(StreamFiles, ALongerOldFileEndsHoldingExactlyTheNewBytes) {
  std::ofstream(path("page"), std::ios::binary) << std::string(1000, 'x');
  {
    // The inner scope destroys the stream before the file is read back.
    TWriteFileStream stream(path("page"));
    ASSERT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.write("new", 3), 3u);
    EXPECT_EQ(stream.write("", 0), 0u);
  }
  EXPECT_EQ(contents(path("page")), "new");
}

TEST_F(StreamFiles, WhatCannotBeWrittenIsRefusedWithoutBlocking) {
  // Opening a pipe for writing normally waits for a reader, and none exists here.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder"));
  for (const char* name : {"pipe", "folder", "missing/inside"}) {
    TWriteFileStream stream(path(name));
    EXPECT_FALSE(stream.isOpen()) << name;
    EXPECT_EQ(stream.write("abc", 3), 0u) << name;
  }
}

}  // namespace
