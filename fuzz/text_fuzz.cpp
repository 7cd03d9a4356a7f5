// The one-pass block finder, replacer and formatter against their plain
// step-list versions, on arbitrary bytes: any difference, crash or hang is a
// finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TextReference.h"

using namespace textref;

namespace {

std::vector<int32_t> bitsOf(uint32_t word) {
  std::vector<int32_t> bits;
  for (int i = 0; i < 32; ++i) bits.push_back(static_cast<int32_t>((word >> i) & 1u));
  return bits;
}

[[noreturn]] void differs(const char* tool, const std::string& text) {
  std::fprintf(stderr, "%s differs from its reference on the text \"%s\"\n", tool, escaped(text).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  goLive();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const uint8_t flags = input.ConsumeIntegral<uint8_t>();
  const std::vector<int32_t> script = bitsOf(input.ConsumeIntegral<uint32_t>());
  const size_t valueCount = input.ConsumeIntegralInRange<size_t>(0, 12);
  const std::string start = input.ConsumeRandomLengthString(16);
  const std::string end = input.ConsumeRandomLengthString(16);
  const std::string insert = input.ConsumeRandomLengthString(16);
  std::vector<std::string> values;
  for (size_t i = 0; i < valueCount; ++i) values.push_back(input.ConsumeRandomLengthString(16));
  const std::string text = input.ConsumeRemainingBytesAsString();

  BlockFindCase block{text, start, end, insert, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, script};
  if (!(runBlockFind(block) == referenceBlockFind(block))) differs("THIBlockFind", text);

  ReplaceCase replace{text, start, insert, (flags & 8) != 0 ? script : std::vector<int32_t>{}};
  if (!(runReplace(replace) == referenceReplace(replace))) differs("THIReplace", text);

  if (runFormat(text, values) != referenceFormat(text, values)) differs("THIFormatStr", text);
  return 0;
}
