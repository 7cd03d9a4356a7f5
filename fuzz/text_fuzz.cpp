// The one-pass search, block finder, replacer and formatter against their
// plain step-list versions: any difference, crash or hang is a finding.
//
// An input is a mode byte, a repeat byte, a script word, the markers and
// then the text, so that a few bytes reach what only long texts reach (the
// search's blocks and its hand-over to memmem, more occurrences than a
// longer replacement is rebuilt from the right for, keys past 100):
//
//   mode      bits 0-1 the tool: 0 search, 1 block finder, 2 replacer,
//             3 formatter; bits 2-4 its flags (block finder: markers
//             included, cut, condition used; replacer: Skip linked,
//             pattern and replacement as properties); bit 5: the text's
//             bytes 1 to 4 stand for pieces (below)
//   repeat    the text is taken repeat + 1 times, at most 4096 bytes
//   script    4 bytes: what Condition or Skip reads, bit by bit, over and over
//   markers   each a length byte (0 to 16, taken modulo 17) and its bytes:
//             start (the search's and replacer's pattern), end, insert (the
//             replacement); for the formatter instead a parameter count
//             byte, a value count byte (modulo 9) and that many values, the
//             parameters taking the values in turn
//   text      the rest; with bit 5 set, byte 1 stands for the start marker,
//             2 for the end marker, 3 for a near miss of the start marker
//             (its first and last byte around others) and 4 followed by a
//             byte b for the key "%b"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TextReference.h"
#include "text/FindFrom.h"

using namespace textref;

namespace {

constexpr size_t longestText = 4096;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes(size_t count) {
    std::string taken;
    while (count-- > 0 && at_ < size_) taken += static_cast<char>(data_[at_++]);
    return taken;
  }
  std::string marker() { return bytes(byte() % 17); }
  std::string rest() { return bytes(size_ - at_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string nearMiss(const std::string& marker) {
  std::string miss = marker;
  for (size_t i = 1; i + 1 < miss.size(); ++i) miss[i] = static_cast<char>(miss[i] ^ 0x20);
  return miss;
}

std::string expanded(const std::string& text, const std::string& start, const std::string& end) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case 1:
        out += start;
        break;
      case 2:
        out += end;
        break;
      case 3:
        out += nearMiss(start);
        break;
      case 4:
        out += "%" + std::to_string(i + 1 < text.size() ? static_cast<uint8_t>(text[++i]) : 0);
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

std::string repeated(const std::string& text, size_t times) {
  std::string out;
  while (times-- > 0 && out.size() < longestText) out += text;
  if (out.size() > longestText) out.resize(longestText);
  return out;
}

std::vector<int32_t> scriptOf(uint32_t word) {
  std::vector<int32_t> script;
  for (int i = 0; i < 256; ++i) script.push_back(static_cast<int32_t>((word >> (i % 32)) & 1u));
  return script;
}

[[noreturn]] void differs(const char* tool, const std::string& text) {
  std::fprintf(stderr, "%s differs from its reference on the text \"%s\"\n", tool, escaped(text).c_str());
  std::abort();
}

// Every occurrence in turn, from the start and from a place the script
// names.
void search(const std::string& sub, const std::string& text, uint32_t script) {
  for (size_t from : {size_t{1}, 1 + script % (text.size() + 1)}) {
    for (int step = 0; step < 256; ++step) {
      size_t found = FindFrom(sub, text, from);
      if (found != findFrom(sub, text, from)) differs("FindFrom", text);
      if (found == 0) break;
      from = found + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  goLive();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  const uint8_t mode = input.byte();
  const size_t times = input.byte() + size_t{1};
  const std::string word = input.bytes(4);
  uint32_t script = 0;
  for (char c : word) script = script << 8 | static_cast<uint8_t>(c);
  const int tool = mode & 3;
  const bool flag1 = (mode & 4) != 0, flag2 = (mode & 8) != 0, flag3 = (mode & 16) != 0;

  std::string start, end, insert;
  std::vector<std::string> values;
  if (tool == 3) {
    values.resize(input.byte());
    std::vector<std::string> given(input.byte() % 9);
    for (std::string& value : given) value = input.marker();
    for (size_t i = 0; i < values.size() && !given.empty(); ++i) values[i] = given[i % given.size()];
  } else {
    start = input.marker();
    end = input.marker();
    insert = input.marker();
  }
  std::string text = input.rest();
  if (mode & 32) text = expanded(text, start, end);
  text = repeated(text, times);

  switch (tool) {
    case 0:
      search(start, text, script);
      break;
    case 1: {
      BlockFindCase block{text, start, end, insert, flag1, flag2, flag3, scriptOf(script)};
      if (!(runBlockFind(block) == referenceBlockFind(block))) differs("THIBlockFind", text);
      break;
    }
    case 2: {
      ReplaceCase replace{text, start, insert, scriptOf(script)};
      if (flag1 && !(runReplace(replace) == referenceReplace(replace))) differs("THIReplace with Skip", text);
      replace.skips.clear();
      if (!flag1 && runReplaceWithoutSkip(replace, flag2, flag3) != referenceReplace(replace).result)
        differs("THIReplace", text);
      break;
    }
    default:
      if (runFormat(text, values) != referenceFormat(text, values)) differs("THIFormatStr", text);
  }
  return 0;
}
