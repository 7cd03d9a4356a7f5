#pragma once

// The durable store of a harvest (--db): a SQLite database with the table
// droplist (mobId, itemId, max, min, chance, and beside them the base line,
// the row's place on its page and the tuple's text as the list holds it) and
// the table pages, one row per base line for its last try. Each page ends
// in one transaction, its rows and its pages row together, so that a kill
// loses at most the page on its way.
//
// The database runs in WAL mode with normal synchronisation: a commit
// survives the process being killed at any moment; only a power loss may
// take the last commits (never the database itself). It is held
// exclusively while the scan runs, so two scans cannot share it.

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "batch/BatchHarvest.h"

class BatchStore {
 public:
  BatchStore() = default;
  ~BatchStore();
  BatchStore(const BatchStore&) = delete;
  BatchStore& operator=(const BatchStore&) = delete;

  // Opens the database at path, creating it (and its tables) when missing
  // or empty. Refuses a file that is no SQLite database, a database that is
  // not a harvest store or has a newer layout, and one that cannot be
  // written. Answers the problem, or the empty text.
  std::string open(const std::string& path);
  // Makes the store fit the base of these links: without resume it is
  // emptied; with it the lines past the base's end are dropped, and every
  // line already fetched (rows or no rows) whose link is still the same
  // is restored into harvest.
  std::string prepare(bool resume, BatchHarvest& harvest);
  // Keeps the end of a try of the link at index link (from 0).
  std::string commit(size_t link, const std::string& linkText, const LinkResult& result);
  // The rows of the first count lines, in base order, as the list held them.
  std::string rows(size_t count, platform::LineBlock& rows);

 private:
  std::string fail(const std::string& what);
  std::string run(const char* sql);
  std::string checkLayout();
  std::string prepareStatements();
  std::string restore(BatchHarvest& harvest);
  std::string insertRows(size_t link, const LinkResult& result);
  std::string insertPage(size_t link, const std::string& linkText, const LinkResult& result);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* deleteRows_ = nullptr;
  sqlite3_stmt* insertRow_ = nullptr;
  sqlite3_stmt* insertPage_ = nullptr;
};
