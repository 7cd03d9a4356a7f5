/*
 * Brings query result rows and SQL value tuples to the same text, so that the two can be compared.
 * Both sides put the chance through chanceText, as two spellings of one number would otherwise
 * differ.
 */
#include "tests/support/SqlRows.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace sqltest {

namespace {

// A chance as both sides show it: 100 and not 100.0.
std::string chanceText(double chance) {
  // Fifteen significant digits keep a decimal such as 0.1 from showing its binary rounding.
  std::ostringstream shown;
  shown << std::setprecision(15) << chance;
  return shown.str();
}

}  // namespace

std::string rowText(char** values) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += std::string(values[i] ? values[i] : "NULL") + "|";
  return text + (values[4] ? chanceText(std::stod(values[4])) : "NULL");
}

namespace {

struct Row {
  long long mobId, itemId, max, min;
  double chance;
  std::string text;
};

// "(253653, 512, 1,  3, 0.5)," as its values.
Row rowOf(const std::string& tuple) {
  // Keeps what lies between the first character and the last ")", so the trailing comma goes too.
  std::string numbers = tuple.substr(1, tuple.rfind(')') - 1);
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  std::istringstream in(numbers);
  Row row{};
  in >> row.mobId >> row.itemId >> row.max >> row.min >> row.chance;
  std::ostringstream shown;
  shown << row.mobId << "|" << row.itemId << "|" << row.max << "|" << row.min << "|" << chanceText(row.chance);
  row.text = shown.str();
  return row;
}

}  // namespace

std::vector<std::string> valuesOf(const std::vector<std::string>& tuples) {
  std::vector<Row> rows;
  for (const std::string& tuple : tuples) rows.push_back(rowOf(tuple));
  // Compares numbers, not texts, so item 77 comes before 512, as in the query's ORDER BY.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(a.mobId, a.itemId, a.max, a.min, a.chance) < std::tie(b.mobId, b.itemId, b.max, b.min, b.chance);
  });
  std::vector<std::string> texts;
  for (const Row& row : rows) texts.push_back(row.text);
  return texts;
}

}  // namespace sqltest
