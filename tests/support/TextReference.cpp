/*
 * Holds two ways to the same answer for block finding, replacing and formatting: a plain one on
 * std::string, and a driver that links probes to the real element, fires one event and reads back
 * what the probes saw. Both give the same outcome types or strings, so a test can compare them
 * directly. The plain versions share findFrom and replaceAll, with 1-based positions where 0 means
 * not found. Values read in turn, such as conditions and skips, are counted on both sides, so a
 * difference in the number of reads shows up as well.
 */
#include "tests/support/TextReference.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "text/hiBlockFind.h"
#include "text/hiFormatStr.h"
#include "text/hiReplace.h"

namespace textref {

namespace {

// i is 1-based. The caller makes sure that sub is not empty and that it fits into s from i on;
// nothing is checked here.
bool matchesAt(const std::string& sub, const std::string& s, size_t i) {
  if (s[i - 1] != sub[0]) return false;
  for (size_t k = 1; k < sub.size(); ++k) {
    if (s[i - 1 + k] != sub[k]) return false;
  }
  return true;
}

size_t scanFrom(const std::string& sub, const std::string& s, size_t from) {
  // Without this the unsigned subtraction below would wrap around. With 5 bytes in s and 2 in sub,
  // the last start tried is 4.
  if (sub.size() > s.size()) return 0;
  for (size_t i = from; i <= s.size() - sub.size() + 1; ++i) {
    if (matchesAt(sub, s, i)) return i;
  }
  return 0;
}

// Counts reads past the end too, as TScript::Value does, so that the two counts can be compared.
int32_t nextScripted(const std::vector<int32_t>& script, size_t& reads) {
  int32_t value = reads < script.size() ? script[reads] : 0;
  ++reads;
  return value;
}

TScript scriptOf(const std::vector<int32_t>& values) {
  TScript script;
  for (int32_t v : values) script.values.push_back(dtInteger(v));
  return script;
}

enum BlockFindOutput : uint16_t { foundOutput = 1, notFoundOutput, doneOutput };

// Folds the log into an outcome and checks the order on the way: a Found after NotFound, a second
// NotFound, anything after Done, or a value of the wrong kind clears wellFormed. The texts are
// collected even then, so a failure message can show them.
BlockFindOutcome outcomeOf(const TRecorder& recorder) {
  BlockFindOutcome outcome;
  size_t dones = 0;
  for (const TRecorder::Entry& entry : recorder.log) {
    // Taken before this entry is counted, so the first Done is not held against itself but a
    // second one is.
    bool afterEnd = dones > 0;
    if (entry.index == foundOutput) {
      outcome.found.push_back(entry.value.StrValue.str());
      if (entry.value.kind() != data_str || outcome.notFound) outcome.wellFormed = false;
    } else if (entry.index == notFoundOutput) {
      if (!entry.value.isNull() || outcome.notFound) outcome.wellFormed = false;
      outcome.notFound = true;
    } else {
      outcome.done = entry.value.StrValue;
      if (entry.value.kind() != data_str) outcome.wellFormed = false;
      ++dones;
    }
    if (afterEnd) outcome.wellFormed = false;
  }
  if (dones != 1) outcome.wellFormed = false;
  return outcome;
}

// Tells "%1" from the start of "%12": with the key "%1" at position 1 of "%12", the byte at index
// 2 is "2", so the answer is true. A key at the end of the text has no digit after it.
bool digitFollows(const std::string& working, size_t position, size_t keyLength) {
  size_t after = position - 1 + keyLength;  // 0-based index of the byte after the key
  char c = after < working.size() ? working[after] : '\0';
  return c >= '0' && c <= '9';
}

}  // namespace

std::string escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    // The backslash is escaped as well, so that a literal "\x41" in the bytes cannot be mistaken
    // for an escaped byte.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      // Four characters and the closing NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

void PrintTo(const BlockFindOutcome& outcome, std::ostream* os) {
  *os << "found {";
  for (const std::string& block : outcome.found) *os << " \"" << escaped(block) << '"';
  *os << " }, notFound " << outcome.notFound << ", done \"" << escaped(outcome.done) << "\", condition reads "
      << outcome.conditionReads << (outcome.wellFormed ? "" : ", outputs out of order");
}

void PrintTo(const ReplaceOutcome& outcome, std::ostream* os) {
  *os << '"' << escaped(outcome.result) << "\", skip reads " << outcome.skipReads;
}

// from must be at least 1. An empty sub is never found, which also keeps replaceAll from looping
// on it.
size_t findFrom(const std::string& sub, const std::string& s, size_t from) {
  if (from == 1) return sub.empty() || s.empty() ? 0 : scanFrom(sub, s, 1);
  if (sub.empty()) return 0;
  return scanFrom(sub, s, from);
}

// Edits s in place, so test sees the text with the earlier replacements already made. The search
// goes on behind the inserted text and never looks into it: "a" to "aa" turns "aba" into "aabaa"
// and stops.
void replaceAll(std::string& s, const std::string& sub, const std::string& replacement, const ReplaceTest& test) {
  const size_t n = replacement.size();
  size_t p = findFrom(sub, s, 1);
  while (p > 0) {
    if (!test || test(s, p)) {
      s.erase(p - 1, sub.size());
      s.insert(p - 1, replacement);
      p += n;
    } else {
      // Moves on by one byte only, so an occurrence overlapping the refused one is still tried.
      p += 1;
    }
    p = findFrom(sub, s, p);
  }
}

BlockFindOutcome referenceBlockFind(const BlockFindCase& c) {
  BlockFindOutcome outcome;
  std::string text = c.text;
  const size_t ls = c.startMarker.size(), le = c.endMarker.size(), li = c.insertText.size();
  size_t a = findFrom(c.startMarker, text, 1);
  size_t b = 0;
  while (a > 0) {
    // In "a[b]c" with the markers "[" and "]", a is 2 and b is 4. The block is then the 3 bytes
    // "[b]" with its markers, or the 1 byte "b" without them.
    b = findFrom(c.endMarker, text, a + ls);
    if (b == 0) break;
    if (c.includeMarkers) {
      outcome.found.push_back(text.substr(a - 1, b + le - a));
    } else {
      outcome.found.push_back(text.substr(a + ls - 1, b - (a + ls)));
    }
    size_t r;
    if (!c.cutFound) {
      r = b + le;
    } else if (c.useCondition && nextScripted(c.conditions, outcome.conditionReads) == 0) {
      // A refused block stays in the text, and the search resumes at its end marker, not behind
      // it. That marker can therefore open the next block when both markers are the same.
      r = b;
    } else {
      size_t p;
      if (c.includeMarkers) {
        text.erase(a - 1, b + le - a);
        p = a;
      } else {
        p = a + ls;
        text.erase(p - 1, b - p);
      }
      if (!c.insertText.empty()) text.insert(p - 1, c.insertText);
      // Resumes behind the inserted text, so markers in it are not found. Cutting "b" out of
      // "a[b]c" and inserting "XY" gives "a[XY]c" with p = 3 and r = 5, the place of the kept end
      // marker.
      r = p + li;
    }
    a = findFrom(c.startMarker, text, r);
  }
  // b holds the last end marker search. It is 0 when no start marker was found at all, or when the
  // last one had no end; so found blocks and notFound can come together.
  outcome.notFound = b == 0;
  outcome.done = text;
  return outcome;
}

BlockFindOutcome runBlockFind(const BlockFindCase& c) {
  THIBlockFind finder;
  finder.StartMarker = c.startMarker;
  finder.EndMarker = c.endMarker;
  finder.InsertText = c.insertText;
  finder.IncludeMarkers = c.includeMarkers;
  finder.CutFound = c.cutFound;
  finder.UseCondition = c.useCondition;
  TRecorder recorder;
  TScript condition = scriptOf(c.conditions);
  finder.dataIn.Condition = linkTo<&TScript::Value>(condition);
  finder.out.Found = linkTo<&TRecorder::Take>(recorder, foundOutput);
  finder.out.NotFound = linkTo<&TRecorder::Take>(recorder, notFoundOutput);
  if (c.doneLinked) finder.out.Done = linkTo<&TRecorder::Take>(recorder, doneOutput);

  TData data = dtString(c.text);
  callEvent(linkTo<&THIBlockFind::Search>(finder), data);
  // Adds the record as if Done had fired last, so that outcomeOf can judge both ways of running
  // alike.
  if (!c.doneLinked) recorder.log.push_back({doneOutput, data});
  BlockFindOutcome outcome = outcomeOf(recorder);
  outcome.conditionReads = condition.reads;
  return outcome;
}

// Each occurrence takes one skip, and 0 means replace. With "aaa", "a" to "b" and the skips 0, 1,
// the third read is past the end and gives 0: the result is "bab" after 3 reads.
ReplaceOutcome referenceReplace(const ReplaceCase& c) {
  ReplaceOutcome outcome;
  outcome.result = c.text;
  if (!outcome.result.empty()) {
    replaceAll(outcome.result, c.pattern, c.replacement,
               [&](const std::string&, size_t) { return nextScripted(c.skips, outcome.skipReads) == 0; });
  }
  return outcome;
}

ReplaceOutcome runReplace(const ReplaceCase& c) {
  THIReplace replacer;
  replacer.Pattern = c.pattern;
  replacer.Replacement = c.replacement;
  TScript skip = scriptOf(c.skips);
  TScript pattern, replacement;
  // One value each: a second pull in the same run would answer NULL.
  pattern.values = {dtString(c.pattern)};
  replacement.values = {dtString(c.replacement)};
  // Pulled through links: an empty pattern or replacement would otherwise
  // take the incoming value.
  replacer.dataIn.Pattern = linkTo<&TScript::Value>(pattern);
  replacer.dataIn.Replacement = linkTo<&TScript::Value>(replacement);
  replacer.dataIn.Skip = linkTo<&TScript::Value>(skip);
  TRecorder recorder;
  replacer.out.Result = linkTo<&TRecorder::Take>(recorder);

  TData data = dtString(c.text);
  callEvent(linkTo<&THIReplace::Replace>(replacer), data);
  ReplaceOutcome outcome;
  if (recorder.log.size() == 1 && recorder.log[0].value.kind() == data_str) {
    outcome.result = recorder.log[0].value.StrValue;
  } else {
    // No result, several or one of another kind become a text that makes the comparison fail
    // visibly.
    outcome.result = "<no single String Result>";
  }
  outcome.skipReads = skip.reads;
  return outcome;
}

std::string runReplaceWithoutSkip(const ReplaceCase& c, bool patternProperty, bool replacementProperty) {
  THIReplace replacer;
  TScript pattern{{dtString(c.pattern)}}, replacement{{dtString(c.replacement)}};
  if (patternProperty && !c.pattern.empty())
    replacer.Pattern = c.pattern;
  else
    replacer.dataIn.Pattern = linkTo<&TScript::Value>(pattern);
  if (replacementProperty && !c.replacement.empty())
    replacer.Replacement = c.replacement;
  else
    replacer.dataIn.Replacement = linkTo<&TScript::Value>(replacement);
  TRecorder recorder;
  replacer.out.Result = linkTo<&TRecorder::Take>(recorder);
  TData data = dtString(c.text);
  callEvent(linkTo<&THIReplace::Replace>(replacer), data);
  if (recorder.log.size() != 1 || recorder.log[0].value.kind() != data_str) return "<no single String Result>";
  return recorder.log[0].value.StrValue.str();
}

// Works in rounds over one text, one parameter after another, so a "%2" inside the first value is
// filled in by the second round.
std::string referenceFormat(const std::string& mask, const std::vector<std::string>& values) {
  std::string text = mask;
  // "%%" is hidden behind a NUL before any key is looked for: "%%1 %1" with the value "x" ends as
  // "%1 x". The string is built by count, since a "\0" literal would convert to an empty string.
  replaceAll(text, "%%", std::string(1, '\0'));
  for (size_t i = 1; i <= values.size(); ++i) {
    std::string key = "%" + std::to_string(i);
    // The \x01 keeps a value's first digit away from a key in front of it. In "%2%1" with the
    // first value "5", the text would become "%25", and "%2" would be passed over in the next
    // round.
    replaceAll(text, key, "\x01" + values[i - 1],
               [&](const std::string& working, size_t p) { return !digitFollows(working, p, key.size()); });
  }
  replaceAll(text, "\x01", "");
  replaceAll(text, std::string(1, '\0'), "%");
  return text;
}

std::string runFormat(const std::string& mask, const std::vector<std::string>& values) {
  THIFormatStr formatter;
  formatter.Mask = mask;
  formatter.setParamCount(static_cast<int>(values.size()));
  // Sized before linking, so that the sources stay where they are while the formatter is linked to
  // them.
  std::vector<TScript> sources(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    sources[i].values = {dtString(values[i])};
    formatter.Params[i] = linkTo<&TScript::Value>(sources[i]);
  }
  TRecorder recorder;
  formatter.out.Result = linkTo<&TRecorder::Take>(recorder);

  TData data = dtNull();
  callEvent(linkTo<&THIFormatStr::Format>(formatter), data);
  if (recorder.log.size() != 1 || recorder.log[0].value.kind() != data_str) return "<no single String Result>";
  return recorder.log[0].value.StrValue.str();
}

}  // namespace textref
