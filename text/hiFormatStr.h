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

 private:
  // A run of the mask's own bytes, or the parameter a key names.
  struct Piece {
    size_t offset;
    size_t size;
    size_t parameter;  // 0 for the mask's bytes
  };

  bool maskTakenApart() const;
  void takeMaskApart();
  bool formatInOneWalk(const TTextReads& values, TText& text) const;
  // Whether a value the mask names holds a formatter byte.
  bool insertsFormatterByte(const TTextReads& values) const;

  // The mask as the one walk takes it, and the mask and the number of
  // parameters it was taken apart for: a row's walk then only puts pieces
  // together. A mask holding a marker byte cannot be walked.
  std::vector<Piece> pieces_;
  bool walkable_ = true;
  std::string walkedMask_;
  size_t walkedCount_ = 0;
};
