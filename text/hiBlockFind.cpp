#include "text/hiBlockFind.h"

#include "text/FindFrom.h"

namespace {

constexpr size_t none = std::string_view::npos;

}  // namespace

bool THIBlockFind::cutAllowed() const {
  if (!CutFound) return false;
  return !UseCondition || readLinkInteger(dataIn.Condition) != 0;
}

// Every search looks only at bytes at or after the position it resumes from,
// and no cut ever changes those: they are still the bytes of the text as it
// came in. So the blocks are taken from the incoming text and the working
// text is built once, left to right, from the kept pieces and the inserted
// texts, instead of deleting and inserting in place per block.
void THIBlockFind::Search(TData& data, uint16_t) {
  std::string text = readString(data, dataIn.Text);
  const std::string_view source(text);
  const size_t startLength = StartMarker.size();
  const size_t endLength = EndMarker.size();

  std::string working;
  size_t copied = 0;  // bytes of source already in working, or cut
  size_t end = none;
  for (size_t start = findOffset(StartMarker, source, 0); start != none;) {
    end = findOffset(EndMarker, source, start + startLength);
    if (end == none) break;
    const size_t blockBegin = IncludeMarkers ? start : start + startLength;
    const size_t blockEnd = IncludeMarkers ? end + endLength : end;
    fireString(out.Found, std::string(source.substr(blockBegin, blockEnd - blockBegin)));

    size_t resume = end;  // a block left in place: go on at its end marker
    if (!CutFound) {
      resume = end + endLength;
    } else if (cutAllowed()) {
      if (copied == 0) working.reserve(source.size());
      working.append(source, copied, blockBegin - copied);
      working.append(InsertText);
      copied = blockEnd;
      resume = blockEnd;  // right after the inserted text
    }
    start = findOffset(StartMarker, source, resume);
  }
  if (end == none) fireNull(out.NotFound);

  if (copied == 0) {
    working = std::move(text);  // nothing was cut
  } else {
    working.append(source, copied);
  }
  deferValue(data, out.Done, dtString(std::move(working)));
}
