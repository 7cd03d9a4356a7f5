/*
 * Keeps a harvest in SQLite through one connection and three statements prepared once and reused
 * for every page. open() must succeed first, since it sets up the connection, the tables and those
 * statements; prepare() then empties the store or feeds earlier results back into the harvest.
 * After that commit() replaces what is held for one link, and rows() reads the tuples back in base
 * order. Links are counted from 0 in the program and from 1 in the line columns. Errors travel as
 * text, and an empty string means success.
 */
#include "batch/BatchStore.h"

#include <time.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// "Lmin": what PRAGMA application_id holds in a harvest store.
constexpr int applicationId = 0x4c6d696e;
// Written to user_version when the tables are created; a store with a higher number is refused.
constexpr int layoutVersion = 1;

// The key (line, position) forbids two rows at the same place on a page, so a line's old rows have
// to be deleted before a new try's rows go in.
const char* const createTables =
    "CREATE TABLE droplist (mobId NUMERIC, itemId NUMERIC, max NUMERIC, min NUMERIC, chance NUMERIC,"
    " line INTEGER NOT NULL, position INTEGER NOT NULL, tuple TEXT NOT NULL, PRIMARY KEY (line, position));"
    "CREATE TABLE pages (line INTEGER PRIMARY KEY, link TEXT, npc TEXT, outcome TEXT, status INTEGER,"
    " reason TEXT, rows INTEGER, fetched_at TEXT);";

// Finalizes a local statement on every way out of a function, early error returns included;
// finalizing a null one does nothing.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

std::string utcNow() {
  time_t now = ::time(nullptr);
  struct tm parts {};
  ::gmtime_r(&now, &parts);
  char text[32];
  ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// "(253653, 512, 1,  3, 0.5)," as its five values; the row check has made
// sure each is a number.
std::vector<std::string> valuesOf(std::string_view tuple) {
  // For the tuple above, the first value runs from index 1 to the comma at 7. The last search
  // finds the comma after the bracket, at 25, so min() cuts it back to the bracket at 24 and
  // yields "0.5"; start is then 25 and the loop ends.
  std::vector<std::string> values;
  size_t start = tuple.find('(') + 1;
  size_t end = tuple.rfind(')');
  while (start <= end && values.size() < 5) {
    size_t comma = std::min(tuple.find(',', start), end);
    size_t first = tuple.find_first_not_of(' ', start);
    size_t last = tuple.find_last_not_of(' ', comma - 1);
    values.push_back(first < comma ? std::string(tuple.substr(first, last - first + 1)) : std::string());
    start = comma + 1;
  }
  return values;
}

// A number as SQL has it: an integer when it is one that fits, a real
// otherwise.
void bindNumber(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The whole text must be consumed: "512" is bound as an integer, while "0.5" stops at the point
  // and becomes a real. An integer too large for 64 bits also becomes a real.
  int64_t integer = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), integer);
  if (error == std::errc() && end == text.data() + text.size() && !text.empty())
    sqlite3_bind_int64(stmt, index, integer);
  else
    sqlite3_bind_double(stmt, index, std::strtod(text.c_str(), nullptr));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which callers rely on when they pass
// temporaries such as utcNow(). The length is given, so the view needs no terminating zero.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column gives a null pointer and comes back as the empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
  const void* bytes = sqlite3_column_blob(stmt, column);
  int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

}  // namespace

// The statements go before the connection, because sqlite3_close() refuses to close while one of
// them is still open.
BatchStore::~BatchStore() {
  sqlite3_finalize(deleteRows_);
  sqlite3_finalize(insertRow_);
  sqlite3_finalize(insertPage_);
  sqlite3_close(db_);
}

// Reads the connection's most recent error, so it has to be called before any further call on db_
// replaces the message.
std::string BatchStore::fail(const std::string& what) {
  return what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
}

std::string BatchStore::run(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? std::string() : fail("the database");
}

std::string BatchStore::open(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return fail("cannot open the database " + path);
  // SQLite may open a file read-only although writing was asked for, and still report success.
  if (sqlite3_db_readonly(db_, "main") == 1) return "the database " + path + " cannot be written";
  // With no waiting, a database locked by another process is reported at once.
  sqlite3_busy_timeout(db_, 0);
  // Held by this scan alone; the write-ahead log makes every commit survive
  // a kill without waiting for the disk.
  if (std::string error =
          run("PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
      !error.empty())
    return "the database " + path + " cannot be used: " + error;
  if (std::string error = checkLayout(); !error.empty()) return "the database " + path + " " + error;
  return prepareStatements();
}

std::string BatchStore::checkLayout() {
  // Takes the write lock before looking, so nobody else can create tables between the check and
  // the creation below.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return "cannot be written: " + std::string(sqlite3_errmsg(db_));
  Statement layout;
  sqlite3_prepare_v2(db_,
                     "SELECT (SELECT application_id FROM pragma_application_id), (SELECT user_version FROM "
                     "pragma_user_version), (SELECT count(*) FROM sqlite_schema)",
                     -1, &layout.stmt, nullptr);
  if (!layout.stmt || sqlite3_step(layout.stmt) != SQLITE_ROW)
    return run("ROLLBACK"), "cannot be read: " + std::string(sqlite3_errmsg(db_));
  int id = sqlite3_column_int(layout.stmt, 0), version = sqlite3_column_int(layout.stmt, 1);
  int objects = sqlite3_column_int(layout.stmt, 2);
  // Ends the read before tables are created and the transaction is closed.
  sqlite3_reset(layout.stmt);
  std::string problem;
  // Both marks zero and no objects means a new or empty database. One that has tables but no mark
  // of ours falls to the next branch and is refused.
  if (id == 0 && version == 0 && objects == 0) {
    // Both marks live in the database header and take part in the transaction, so a failure leaves
    // neither marks nor tables behind.
    std::string marks = "PRAGMA application_id = " + std::to_string(applicationId) +
                        "; PRAGMA user_version = " + std::to_string(layoutVersion);
    problem = run(createTables);
    if (problem.empty()) problem = run(marks.c_str());
  } else if (id != applicationId)
    problem = "is not a harvest store of lootmine-scan";
  else if (version > layoutVersion)
    problem = "has a newer layout (" + std::to_string(version) + ") than this lootmine-scan knows (" +
              std::to_string(layoutVersion) + ")";
  if (!problem.empty()) return run("ROLLBACK"), problem;
  return run("COMMIT");
}

std::string BatchStore::prepareStatements() {
  const char* deleteRows = "DELETE FROM droplist WHERE line = ?1";
  const char* insertRow =
      "INSERT INTO droplist (mobId, itemId, max, min, chance, line, position, tuple) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
      "?7, ?8)";
  const char* insertPage =
      "INSERT OR REPLACE INTO pages (line, link, npc, outcome, status, reason, rows, fetched_at) VALUES (?1, ?2, ?3, "
      "?4, ?5, ?6, ?7, ?8)";
  if (sqlite3_prepare_v2(db_, deleteRows, -1, &deleteRows_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, insertRow, -1, &insertRow_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, insertPage, -1, &insertPage_, nullptr) != SQLITE_OK)
    return fail("the database");
  return {};
}

std::string BatchStore::prepare(bool resume, BatchHarvest& harvest) {
  if (!resume) return run("BEGIN; DELETE FROM droplist; DELETE FROM pages; COMMIT");
  std::string count = std::to_string(harvest.links().size());
  std::string drop =
      "BEGIN; DELETE FROM droplist WHERE line > " + count + "; DELETE FROM pages WHERE line > " + count + "; COMMIT";
  if (std::string error = run(drop.c_str()); !error.empty()) return error;
  return restore(harvest);
}

std::string BatchStore::restore(BatchHarvest& harvest) {
  Statement pages, rows;
  // Pages with other outcomes are not selected, so their links stay unrestored in the harvest.
  if (sqlite3_prepare_v2(db_, "SELECT line, link, npc, outcome, status FROM pages WHERE outcome IN ('rows', 'no rows')",
                         -1, &pages.stmt, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "SELECT tuple FROM droplist WHERE line = ?1 ORDER BY position", -1, &rows.stmt,
                         nullptr) != SQLITE_OK)
    return fail("the database");
  int step;
  while ((step = sqlite3_step(pages.stmt)) == SQLITE_ROW) {
    int64_t line = sqlite3_column_int64(pages.stmt, 0);
    if (line < 1 || static_cast<size_t>(line) > harvest.links().size()) continue;
    size_t link = static_cast<size_t>(line - 1);
    if (columnText(pages.stmt, 1) != harvest.links()[link]) continue;  // the base has changed there
    LinkResult result;
    result.npcId = columnText(pages.stmt, 2);
    result.outcome = columnText(pages.stmt, 3) == "rows" ? LinkOutcome::Rows : LinkOutcome::NoRows;
    result.status = sqlite3_column_int(pages.stmt, 4);
    // One statement serves all pages; it must be reset before another line can be bound.
    sqlite3_reset(rows.stmt);
    sqlite3_bind_int64(rows.stmt, 1, line);
    while (sqlite3_step(rows.stmt) == SQLITE_ROW) result.tuples.add(columnText(rows.stmt, 0));
    harvest.restore(link, std::move(result));
  }
  // The loop also stops on an error, which the last step code tells apart from the end of the
  // pages.
  return step == SQLITE_DONE ? std::string() : fail("the database");
}

std::string BatchStore::insertRows(size_t link, const LinkResult& result) {
  int64_t line = static_cast<int64_t>(link) + 1;
  // Statements are reset before use rather than after, so one left by a failed step starts afresh.
  // Deleting nothing, as on a link's first try, still counts as done.
  sqlite3_reset(deleteRows_);
  sqlite3_bind_int64(deleteRows_, 1, line);
  if (sqlite3_step(deleteRows_) != SQLITE_DONE) return fail("the database");
  for (size_t position = 0; position < result.tuples.size(); ++position) {
    const std::string_view tuple = result.tuples[position];
    std::vector<std::string> values = valuesOf(tuple);
    sqlite3_reset(insertRow_);
    // Bindings survive a reset; without this, a tuple with fewer than five values would take over
    // those of the row before.
    sqlite3_clear_bindings(insertRow_);
    for (size_t i = 0; i < values.size(); ++i) bindNumber(insertRow_, static_cast<int>(i) + 1, values[i]);
    sqlite3_bind_int64(insertRow_, 6, line);
    sqlite3_bind_int64(insertRow_, 7, static_cast<int64_t>(position));
    bindText(insertRow_, 8, tuple);
    if (sqlite3_step(insertRow_) != SQLITE_DONE) return fail("the database");
  }
  return {};
}

std::string BatchStore::insertPage(size_t link, const std::string& linkText, const LinkResult& result) {
  sqlite3_reset(insertPage_);
  sqlite3_clear_bindings(insertPage_);
  sqlite3_bind_int64(insertPage_, 1, static_cast<int64_t>(link) + 1);
  bindText(insertPage_, 2, linkText);
  bindText(insertPage_, 3, result.npcId);
  bindText(insertPage_, 4, std::string(outcomeName(result.outcome)));
  sqlite3_bind_int(insertPage_, 5, result.status);
  // For a fetched page the reason stays unbound and is stored as NULL.
  if (!isFetched(result.outcome)) bindText(insertPage_, 6, causeOf(result));
  sqlite3_bind_int64(insertPage_, 7, static_cast<int64_t>(result.tuples.size()));
  bindText(insertPage_, 8, utcNow());
  return sqlite3_step(insertPage_) == SQLITE_DONE ? std::string() : fail("the database");
}

std::string BatchStore::commit(size_t link, const std::string& linkText, const LinkResult& result) {
  if (std::string error = run("BEGIN"); !error.empty()) return error;
  std::string error = insertRows(link, result);
  if (error.empty()) error = insertPage(link, linkText, result);
  if (error.empty()) error = run("COMMIT");
  // The message is already held in error, so the rollback cannot overwrite it, and its own result
  // is dropped.
  if (!error.empty()) run("ROLLBACK");
  return error;
}

std::string BatchStore::rows(size_t count, platform::LineBlock& rows) {
  Statement select;
  if (sqlite3_prepare_v2(db_, "SELECT tuple FROM droplist WHERE line <= ?1 ORDER BY line, position", -1, &select.stmt,
                         nullptr) != SQLITE_OK)
    return fail("the database");
  // Lines start at 1, so a count of 3 selects the links at index 0 to 2.
  sqlite3_bind_int64(select.stmt, 1, static_cast<int64_t>(count));
  int step;
  while ((step = sqlite3_step(select.stmt)) == SQLITE_ROW) rows.add(columnText(select.stmt, 0));
  // On an error, the rows read until then remain in the block.
  return step == SQLITE_DONE ? std::string() : fail("the database");
}
