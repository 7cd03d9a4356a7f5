// The one-pass text tools against the plain step-list versions, on many
// generated cases. Small alphabets make markers and keys meet often, overlap,
// touch and reappear in inserted text. The long cases reach what only long
// texts do: blocks of sixteen places and the tail block of the search, its
// hand-over to memmem after many near misses, replacements beyond the
// sixteen a longer replacement is rebuilt from the right for, and keys past
// 100.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"
#include "text/FindFrom.h"

using namespace textref;
using namespace std::string_view_literals;

namespace {

constexpr int caseCount = 20000;
constexpr int longCaseCount = 600;

// The pattern's first and last bytes around other ones: a place the quick
// search has to check in full.
std::string nearMiss(const std::string& pattern) {
  if (pattern.size() < 3) return "x";
  std::string miss = pattern;
  miss[1] = miss[1] == 'x' ? 'y' : 'x';
  return miss;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  size_t upTo(size_t most) { return std::uniform_int_distribution<size_t>(0, most)(rng_); }
  bool flip() { return upTo(1) == 1; }

  std::string word(std::string_view alphabet, size_t maxLength) {
    std::string w(upTo(maxLength), '\0');
    for (char& c : w) c = alphabet[upTo(alphabet.size() - 1)];
    return w;
  }

  // A text made of whole pieces, so that multi-byte keys come up often.
  std::string pieces(const std::vector<std::string>& from, size_t maxCount) {
    std::string text;
    for (size_t n = upTo(maxCount); n > 0; --n) text += from[upTo(from.size() - 1)];
    return text;
  }

  // Up to maxBytes of the pattern, its near misses and filler, in one of
  // three mixes: hundreds of occurrences; near misses with an occurrence
  // now and then; long filler with a few occurrences far apart. The last
  // piece may be cut short.
  std::string longText(const std::string& pattern, size_t maxBytes) {
    const size_t mix = upTo(2), length = upTo(maxBytes);
    const std::string miss = nearMiss(pattern);
    std::string text;
    while (text.size() < length) {
      const size_t roll = upTo(39);
      if (mix == 0)
        text += roll < 20 ? pattern : word("abx", 3);
      else if (mix == 1)
        text += roll == 0 ? pattern : roll == 1 ? word("abx", 2) : miss;
      else
        text += roll == 0 ? pattern : word("abx", 300);
    }
    text.resize(length);
    return text;
  }

  std::vector<int32_t> bits(size_t maxCount) {
    std::vector<int32_t> b(upTo(maxCount));
    for (int32_t& v : b) v = flip() ? 1 : 0;
    return b;
  }

 private:
  std::mt19937 rng_;
};

using Differential = LiveRuntime;

TEST_F(Differential, BlockFindInEveryMode) {
  Generator gen(1);
  constexpr std::string_view alphabet = "a[]\0"sv;
  for (int i = 0; i < caseCount; ++i) {
    BlockFindCase c;
    c.text = gen.word(alphabet, 24);
    c.startMarker = gen.word(alphabet, 3);
    c.endMarker = gen.word(alphabet, 3);
    c.insertText = gen.flip() ? gen.word(alphabet, 4) : c.startMarker + gen.word(alphabet, 2) + c.endMarker;
    c.includeMarkers = gen.flip();
    c.cutFound = gen.flip();
    c.useCondition = gen.flip();
    c.conditions = gen.bits(8);
    BlockFindOutcome expected = referenceBlockFind(c);
    ASSERT_EQ(runBlockFind(c), expected) << "case " << i << ": text \"" << escaped(c.text) << "\", markers \""
                                         << escaped(c.startMarker) << "\" \"" << escaped(c.endMarker) << "\", insert \""
                                         << escaped(c.insertText) << "\", include " << c.includeMarkers << ", cut "
                                         << c.cutFound << ", condition " << c.useCondition;
  }
}

TEST_F(Differential, ReplaceWithSkip) {
  Generator gen(2);
  constexpr std::string_view alphabet = "ab\0"sv;
  for (int i = 0; i < caseCount; ++i) {
    ReplaceCase c;
    c.text = gen.word(alphabet, 20);
    c.pattern = gen.word(alphabet, 3);
    c.replacement = gen.flip() ? gen.word(alphabet, 4) : gen.word(alphabet, 1) + c.pattern + gen.word(alphabet, 1);
    if (gen.flip()) c.skips = gen.bits(8);
    ReplaceOutcome expected = referenceReplace(c);
    ASSERT_EQ(runReplace(c), expected) << "case " << i << ": \"" << escaped(c.pattern) << "\" by \""
                                       << escaped(c.replacement) << "\" in \"" << escaped(c.text) << '"';
  }
}

TEST_F(Differential, FormatWithKeysInMasksAndValues) {
  Generator gen(3);
  const std::vector<std::string> pieces = {"%", "%%", "1", "2", "0", "x", "%1", "%2", "%12", "%10", "\x01", {'\0'}};
  for (int i = 0; i < caseCount; ++i) {
    std::string mask = gen.pieces(pieces, 8);
    std::vector<std::string> values(gen.upTo(12));
    for (std::string& v : values) v = gen.pieces(pieces, 3);
    std::string expected = referenceFormat(mask, values);
    ASSERT_EQ(runFormat(mask, values), expected)
        << "case " << i << ": mask \"" << escaped(mask) << "\" with " << values.size() << " values";
  }
}

// Without Skip, a String taken by an unlinked Text is rewritten in its own
// record; pattern and replacement come from properties or through links, and
// are shorter than, as long as and longer than each other.
TEST_F(Differential, ReplaceWithoutSkip) {
  Generator gen(6);
  constexpr std::string_view alphabet = "ab\0"sv;
  for (int i = 0; i < caseCount; ++i) {
    ReplaceCase c{gen.word(alphabet, 24), gen.word(alphabet, 3), gen.word(alphabet, 4), {}};
    const bool patternProperty = gen.flip(), replacementProperty = gen.flip();
    ASSERT_EQ(runReplaceWithoutSkip(c, patternProperty, replacementProperty), referenceReplace(c).result)
        << "case " << i << ": \"" << escaped(c.pattern) << "\" by \"" << escaped(c.replacement) << "\" in \""
        << escaped(c.text) << '"';
  }
}

// Values without "%" and masks without the marker bytes: the formatter's
// single walk over the mask, keys next to digits and "%%" included.
TEST_F(Differential, FormatWithPlainValues) {
  Generator gen(5);
  const std::vector<std::string> maskPieces = {"%", "%%", "1", "2", "0", "x", "%1", "%2", "%12", "%10", "%01"};
  const std::vector<std::string> valuePieces = {"1", "2", "0", "x", " "};
  for (int i = 0; i < caseCount; ++i) {
    std::string mask = gen.pieces(maskPieces, 8);
    std::vector<std::string> values(gen.upTo(12));
    for (std::string& v : values) v = gen.pieces(valuePieces, 3);
    ASSERT_EQ(runFormat(mask, values), referenceFormat(mask, values))
        << "case " << i << ": mask \"" << escaped(mask) << "\" with " << values.size() << " values";
  }
}

TEST_F(Differential, ArbitraryBytesAndLongMarkers) {
  Generator gen(4);
  std::string everyByte(256, '\0');
  for (int b = 0; b < 256; ++b) everyByte[b] = static_cast<char>(b);
  for (int i = 0; i < caseCount / 10; ++i) {
    std::string text = gen.word(everyByte, 64);
    std::string start = gen.flip() ? gen.word(everyByte, 2) : text.substr(gen.upTo(text.size()), gen.upTo(80));
    std::string end = gen.flip() ? gen.word(everyByte, 2) : text + gen.word(everyByte, 1);
    BlockFindCase block{text, start, end, end, gen.flip(), gen.flip(), gen.flip(), gen.bits(4)};
    ASSERT_EQ(runBlockFind(block), referenceBlockFind(block)) << "case " << i;
    ReplaceCase replace{text, start, start + end, {}};
    ASSERT_EQ(runReplace(replace), referenceReplace(replace)) << "case " << i;
    std::vector<std::string> values = {start, end, text};
    ASSERT_EQ(runFormat(text, values), referenceFormat(text, values)) << "case " << i;
  }
}

// Every occurrence in turn, as the block finder and the replacer search,
// from a random place and from places in the last block.
TEST_F(Differential, FindFromOverLongTexts) {
  Generator gen(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string sub = std::string(1, "ab"[gen.upTo(1)]) + gen.word("abx", 6);
    const std::string text = gen.longText(sub, 4096);
    const size_t tail = std::min<size_t>(text.size(), 40);
    for (size_t from : {size_t{1}, 1 + gen.upTo(text.size()), text.size() + 1 - gen.upTo(tail)}) {
      for (int step = 0; step < 64; ++step) {
        const size_t found = FindFrom(sub, text, from);
        ASSERT_EQ(found, textref::findFrom(sub, text, from))
            << "case " << i << ": \"" << escaped(sub) << "\" from " << from << " in " << text.size() << " bytes";
        if (found == 0) break;
        from = found + 1;
      }
    }
  }
}

// Shorter, as long as and longer than the pattern, with Skip unlinked (the
// text rewritten in place, or rebuilt from the right) and linked (rebuilt
// from the left, in place while it can).
TEST_F(Differential, ReplaceOverLongTexts) {
  Generator gen(8);
  for (int i = 0; i < longCaseCount; ++i) {
    ReplaceCase c;
    c.pattern = "a" + gen.word("ab", 3);
    c.replacement = gen.word("abx", 8);
    c.text = gen.longText(c.pattern, 2048);
    const bool patternProperty = gen.flip(), replacementProperty = gen.flip();
    ASSERT_EQ(runReplaceWithoutSkip(c, patternProperty, replacementProperty), referenceReplace(c).result)
        << "case " << i << ": \"" << c.pattern << "\" by \"" << c.replacement << "\" in " << c.text.size() << " bytes";
    c.skips = gen.bits(1024);
    ASSERT_EQ(runReplace(c), referenceReplace(c)) << "case " << i << " with Skip: \"" << c.pattern << "\" by \""
                                                  << c.replacement << "\" in " << c.text.size() << " bytes";
  }
}

// Around a hundred parameters and more, keys of one to three digits next to
// digits, "%%" and keys past the last parameter; values plain (the single
// walk) or holding keys themselves (the passes).
TEST_F(Differential, FormatWithHundredsOfParameters) {
  Generator gen(9);
  const std::vector<std::string> pieces = {"%", "%%", "0", "1", "x", "%0", "%1", "%10", "%100"};
  for (int i = 0; i < caseCount / 10; ++i) {
    std::vector<std::string> values(95 + gen.upTo(40));
    auto key = [&] { return "%" + std::to_string(gen.upTo(values.size() + 5)); };
    std::string mask;
    for (size_t n = gen.upTo(24); n > 0; --n) mask += gen.flip() ? key() : pieces[gen.upTo(pieces.size() - 1)];
    const bool plain = gen.flip();
    for (std::string& v : values) v = plain ? gen.word("01x ", 2) : gen.flip() ? key() : gen.word("%1x", 2);
    ASSERT_EQ(runFormat(mask, values), referenceFormat(mask, values))
        << "case " << i << ": mask \"" << escaped(mask) << "\" with " << values.size() << " values";
  }
}

}  // namespace
