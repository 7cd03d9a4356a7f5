#include "text/hiReplace.h"

#include "text/ReplaceAll.h"

void THIReplace::Replace(TData& data, uint16_t) {
  // The working text lives in this call, so a Skip source that used this
  // element again could not disturb it.
  std::string text = readString(data, dataIn.Text);
  std::string pattern = readString(data, dataIn.Pattern, Pattern);
  std::string replacement = readString(data, dataIn.Replacement, Replacement);
  if (!text.empty()) {
    TReplaceTest acceptUnlessSkipped;
    // An unlinked Skip reads 0 for every occurrence: no need to ask it.
    if (dataIn.Skip.linked()) {
      acceptUnlessSkipped = [this](std::string_view) { return readLinkInteger(dataIn.Skip) == 0; };
    }
    ReplaceAll(text, pattern, replacement, acceptUnlessSkipped);
  }
  deferValue(data, out.Result, dtString(std::move(text)));
}
