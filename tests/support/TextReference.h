#pragma once

// Plain implementations of the text tools, written straight from their step
// lists (1-based positions, delete and insert on a std::string, a byte-by-byte
// search), and drivers that run the real elements on the same cases, so that
// tests and fuzzers can compare the two.
//
// The drivers fire events: the runtime must be live while they run.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/Share.h"

namespace textref {

// ---- Probe elements -------------------------------------------------------

// Logs every value fired at its Take input, with the index of the link it
// came through, so that one log shows the order of several outputs.
struct TRecorder {
  struct Entry {
    uint16_t index;
    TData value;
  };
  std::vector<Entry> log;

  void Take(TData& data, uint16_t index) { log.push_back({index, data}); }
};

// A data source that answers its values in turn, then NULL, and counts the
// pulls.
struct TScript {
  std::vector<TData> values;
  size_t reads = 0;

  void Value(TData& data, uint16_t) {
    data = reads < values.size() ? values[reads] : dtNull();
    ++reads;
  }
};

// Bytes outside printable ASCII as \xNN, for failure messages.
std::string escaped(const std::string& bytes);

// ---- Plain implementations ------------------------------------------------

size_t findFrom(const std::string& sub, const std::string& s, size_t from);

// The test sees the working text and the 1-based position of the occurrence.
using ReplaceTest = std::function<bool(const std::string& working, size_t position)>;
void replaceAll(std::string& s, const std::string& sub, const std::string& replacement, const ReplaceTest& test = {});

struct BlockFindCase {
  std::string text, startMarker, endMarker, insertText;
  bool includeMarkers = false, cutFound = false, useCondition = false;
  std::vector<int32_t> conditions;  // what Condition reads, in turn; 0 past the end
  // Unlinked, nobody sees Done: its text is then what the incoming record
  // holds once the search is over.
  bool doneLinked = true;
};

struct BlockFindOutcome {
  std::vector<std::string> found;
  bool notFound = false;
  std::string done;
  size_t conditionReads = 0;
  bool wellFormed = true;  // NotFound at most once, Done once and last, as a String

  bool operator==(const BlockFindOutcome&) const = default;
};

void PrintTo(const BlockFindOutcome& outcome, std::ostream* os);
BlockFindOutcome referenceBlockFind(const BlockFindCase& c);
BlockFindOutcome runBlockFind(const BlockFindCase& c);

struct ReplaceCase {
  std::string text, pattern, replacement;
  std::vector<int32_t> skips;  // what Skip reads, in turn; 0 past the end
};

struct ReplaceOutcome {
  std::string result;
  size_t skipReads = 0;

  bool operator==(const ReplaceOutcome&) const = default;
};

void PrintTo(const ReplaceOutcome& outcome, std::ostream* os);
ReplaceOutcome referenceReplace(const ReplaceCase& c);
// Skip linked to a source that answers c.skips in turn.
ReplaceOutcome runReplace(const ReplaceCase& c);
// Skip unlinked, as the scheme's replacers are: the String taken by an
// unlinked Text is rewritten in its own record. Pattern and replacement come
// from the properties when asked and not empty, through links otherwise.
std::string runReplaceWithoutSkip(const ReplaceCase& c, bool patternProperty, bool replacementProperty);

// Every parameter is linked to a source that answers its value.
std::string referenceFormat(const std::string& mask, const std::vector<std::string>& values);
std::string runFormat(const std::string& mask, const std::vector<std::string>& values);

}  // namespace textref
