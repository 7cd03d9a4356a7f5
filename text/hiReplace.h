#pragma once

#include <string>

#include "elements/Share.h"

// Replaces every occurrence of a pattern in a text by a replacement and hands
// the result on through the deferred Result output, so chains of replacers
// run as one loop inside the event call.
class THIReplace {
 public:
  std::string Pattern;      // default of the Pattern data input
  std::string Replacement;  // default of the Replacement data input

  struct {
    TLink Replacement;
    TLink Pattern;
    TLink Text;
    TLink Skip;  // read before each occurrence; non-zero leaves it as it was
  } dataIn;
  struct {
    TLink Result;
  } out;

  // Reads Text, then Pattern, then Replacement; rewrites the text and leaves
  // Result (a String, also when empty) deferred in data.
  void Replace(TData& data, uint16_t index);

 private:
  void replaceInRecord(TData& data);
  void replaceWithLinked(TText& text);
  void replaceWithReads(TText& text);
  void replaceByTheRules(TData& data);
};
