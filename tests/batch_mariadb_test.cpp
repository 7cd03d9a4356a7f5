// The SQL of lootmine-scan loads as it is into MariaDB (and so MySQL): a
// throwaway server of the test's own takes the file lootmine-scan wrote.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoSite.h"
#include "tests/support/BatchToolFixture.h"
#include "tests/support/SqlRows.h"
#include "tests/support/ThrowawayMariaDb.h"

namespace {

using mariadbtest::ThrowawayMariaDb;

// The client's rows ("a\tb\t...") as rowText gives them.
std::vector<std::string> rowsOf(const std::string& output) {
  std::vector<std::string> rows;
  std::istringstream lines(output);
  // Each line of the client's output is one row. An empty output gives no rows, which equals the
  // expected list only if that is empty too.
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    // A line without exactly five fields, such as an error message, replaces the whole result, so
    // the comparison in the test fails and shows that line.
    if (fields.size() != 5) return {"unexpected: " + line};
    // rowText takes C strings by pointer, as SQLite hands them over. These point into fields,
    // which must stay unchanged until the call returns.
    std::vector<char*> values;
    for (std::string& field : fields) values.push_back(field.data());
    rows.push_back(sqltest::rowText(values.data()));
  }
  return rows;
}

class BatchMariaDbTest : public batchtest::BatchToolTest {};

TEST_F(BatchMariaDbTest, TheSqlLoadsWithEveryRow) {
  if (std::string missing = ThrowawayMariaDb::missing(); !missing.empty()) GTEST_SKIP() << missing;
  ThrowawayMariaDb server;
  ASSERT_EQ(server.start(), "");
  demo::DemoSite site;
  ASSERT_TRUE(site.start(0));
  std::vector<std::string> ids = {"253653", "216030", batchtest::idWithoutRows(300000), "300101", "300202"};
  auto base = writeBase(batchtest::baseOf(ids));
  auto out = folder / "drops.sql";
  ASSERT_EQ(run({"--site-host", "127.0.0.1:" + std::to_string(site.port()), "--interval", "0", "-o", out, base}), 0)
      << stderrText;

  std::string output;
  // The first call names no database because harvest does not exist yet. The order matters:
  // database, table, then the rows, and each ASSERT stops at the first step that fails.
  ASSERT_EQ(server.client("", "CREATE DATABASE harvest", output), 0) << output;
  ASSERT_EQ(server.client("harvest", sqltest::createDroplist, output), 0) << output;
  ASSERT_EQ(server.client("harvest", batchtest::readFile(out), output), 0) << output;
  ASSERT_EQ(server.client("harvest", std::string(sqltest::selectDroplist), output), 0) << output;
  // Vectors compare by position, so a missing, doubled or reordered row fails.
  EXPECT_EQ(rowsOf(output), sqltest::valuesOf(batchtest::demoTuples(ids)));
}

}  // namespace
