#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "elements/Share.h"

// Whether text holds "%" or one of the bytes 0x00 and 0x01 the formatter
// marks its work with: a value holding none of them is inserted as it stands.
bool holdsFormatterByte(std::string_view text);

// Fills a mask with numbered parameters: "%1", "%2", ... take the values of
// Param1, Param2, ... and "%%" stands for one "%". The finished text leaves
// through the deferred Result output.
class THIFormatStr {
 public:
  std::string Mask;
  std::vector<TLink> Params;  // Param1 first; sized by setParamCount

  struct {
    TLink Result;
  } out;

  // Resizes Params to count entries (a negative count to none); new entries
  // are unlinked.
  void setParamCount(int count);
  int ParamCount() const { return static_cast<int>(Params.size()); }

  void Format(TData& data, uint16_t index);
};
