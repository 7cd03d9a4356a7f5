/*
 * Runs the scan inside the test process and builds both sides of a comparison: base files to feed
 * it and the text to expect, worked out from the demo pages. SetUp makes a scratch folder for each
 * test, writeBase fills it, run catches both output streams there and loads them into strings, and
 * TearDown deletes it.
 */
#include "tests/support/BatchToolFixture.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "demo/DemoPages.h"

namespace batchtest {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string baseOf(const std::vector<std::string>& ids) {
  std::string bytes;
  for (const std::string& id : ids) bytes += "/" + id + "\r\n";
  return bytes;
}

std::vector<std::string> demoTuples(const std::vector<std::string>& ids, const std::string& defaultChance) {
  std::vector<std::string> tuples;
  for (const std::string& id : ids)
    for (const std::string& tuple : demo::expectedTuples(demo::npcPageFor(id), defaultChance)) tuples.push_back(tuple);
  return tuples;
}

std::string listOf(const std::vector<std::string>& tuples) {
  std::string text = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES\n";
  for (const std::string& tuple : tuples) text += tuple + "\n";
  return text;
}

std::string sqlOf(const std::vector<std::string>& tuples) {
  // Without a tuple the text would be the header alone, and the replacement below would hit the S
  // of VALUES.
  if (tuples.empty()) return {};
  std::string text = listOf(tuples);
  // The last character is the newline listOf adds, so size - 2 is the end of the last tuple: a
  // closing "),", for example, becomes ");".
  text[text.size() - 2] = ';';
  return text;
}

// Only whether the list is empty matters, so the chance passed is arbitrary. The search has no
// upper bound.
std::string idWithoutRows(int start) {
  for (int id = start;; ++id)
    if (demo::expectedTuples(demo::npcPageFor(std::to_string(id)), "x").empty()) return std::to_string(id);
}

void BatchToolTest::SetUp() {
  char pattern[] = "/tmp/batch_tool_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  folder = pattern;
}

void BatchToolTest::TearDown() { fs::remove_all(folder); }

fs::path BatchToolTest::writeBase(const std::string& bytes, const std::string& name) {
  fs::path path = folder / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

int BatchToolTest::run(std::vector<std::string> arguments, const StopRequest& stop) {
  // The views point into arguments, which is taken by value and so lives until the run is over.
  std::vector<std::string_view> views(arguments.begin(), arguments.end());
  FILE* out = std::fopen((folder / "stdout").c_str(), "w+");
  FILE* err = std::fopen((folder / "stderr").c_str(), "w+");
  int status = runLootmineScan(views, fileno(out), fileno(err), stop);
  std::fclose(out);
  std::fclose(err);
  stdoutText = readFile(folder / "stdout");
  stderrText = readFile(folder / "stderr");
  return status;
}

}  // namespace batchtest
