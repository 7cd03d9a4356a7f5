#pragma once

// lootmine-scan run in-process, as the batch tests drive it: a scratch
// folder for bases and outputs, the tool's standard output and error caught
// in files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/BatchScan.h"

namespace batchtest {

std::string readFile(const std::filesystem::path& path);
// The base file bytes for these NPC ids: "/" and the id a line, CR LF ended.
std::string baseOf(const std::vector<std::string>& ids);
// The tuples harvesting the demo pages of these ids gives, in order.
std::vector<std::string> demoTuples(const std::vector<std::string>& ids, const std::string& defaultChance = "0.001");
// The output of these tuples: the list's lines, or the SQL statement they
// make (nothing without a tuple).
std::string listOf(const std::vector<std::string>& tuples);
std::string sqlOf(const std::vector<std::string>& tuples);
// The first id from start on whose demo page gives no row.
std::string idWithoutRows(int start);

class BatchToolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path writeBase(const std::string& bytes, const std::string& name = "base.txt");
  // Runs the tool with these arguments; its output lands in stdoutText and
  // stderrText.
  int run(std::vector<std::string> arguments, const StopRequest& stop = {});

  std::filesystem::path folder;
  std::string stdoutText, stderrText;
};

}  // namespace batchtest
