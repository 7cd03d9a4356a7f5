// The one-pass text tools against the plain step-list versions, on many
// generated cases. Small alphabets make markers and keys meet often, overlap,
// touch and reappear in inserted text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LiveRuntime.h"
#include "tests/support/TextReference.h"
#include "text/hiReplace.h"

using namespace textref;
using namespace std::string_view_literals;

namespace {

constexpr int caseCount = 20000;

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
    THIReplace replacer;
    TScript pattern{{dtString(c.pattern)}}, replacement{{dtString(c.replacement)}};
    if (gen.flip() && !c.pattern.empty())
      replacer.Pattern = c.pattern;
    else
      replacer.dataIn.Pattern = linkTo<&TScript::Value>(pattern);
    if (gen.flip() && !c.replacement.empty())
      replacer.Replacement = c.replacement;
    else
      replacer.dataIn.Replacement = linkTo<&TScript::Value>(replacement);
    TRecorder result;
    replacer.out.Result = linkTo<&TRecorder::Take>(result);
    TData data = dtString(c.text);
    callEvent(linkTo<&THIReplace::Replace>(replacer), data);
    ASSERT_EQ(result.log.size(), 1u);
    ASSERT_EQ(result.log[0].value.StrValue, referenceReplace(c).result)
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

}  // namespace
