#pragma once

// The droplist table as the SQL of lootmine-scan is loaded into it by the
// tests, and its rows as text ("253653|512|1|3|0.5"), for SQLite and MariaDB
// alike.

#include <string>
#include <vector>

namespace sqltest {

inline constexpr const char* createDroplist =
    "CREATE TABLE droplist (mobId INTEGER, itemId INTEGER, max INTEGER, min INTEGER, chance DOUBLE)";
inline constexpr const char* selectDroplist =
    "SELECT mobId, itemId, max, min, chance FROM droplist ORDER BY mobId, itemId, max, min, chance";

// The five values of a row joined by "|".
std::string rowText(char** values);
// What the tuples give as rows, in the order selectDroplist gives them.
std::vector<std::string> valuesOf(const std::vector<std::string>& tuples);

}  // namespace sqltest
