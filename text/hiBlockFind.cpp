#include "text/hiBlockFind.h"

#include "text/FindFrom.h"
#include "text/TextRebuild.h"

namespace {

constexpr size_t none = std::string_view::npos;

// A block often goes on into replacers that lengthen it a little (an id for
// two letters, a comma and a blank for one sign); room for that in the block
// itself spares each of them a new allocation.
constexpr size_t roomToGrow = 32;

std::string blockWithRoom(std::string_view block) {
  std::string text;
  text.reserve(block.size() + roomToGrow);
  text.assign(block);
  return text;
}

}  // namespace

bool THIBlockFind::cutAllowed() const {
  if (!CutFound) return false;
  return !UseCondition || readLinkInteger(dataIn.Condition) != 0;
}

// Every search looks only at bytes at or after the position it resumes from,
// and no cut ever changes those: they are still the bytes of the text as it
// came in. So the blocks are taken from the incoming text and the working
// text is rebuilt once, left to right, from the kept pieces and the inserted
// texts, instead of deleting and inserting per block.
void THIBlockFind::Search(TData& data, uint16_t) {
  std::string text = readString(data, dataIn.Text);
  const std::string_view source(text);
  const size_t startLength = StartMarker.size();
  const size_t endLength = EndMarker.size();

  TTextRebuild working(text);
  size_t end = none;
  for (size_t start = findOffset(StartMarker, source, 0); start != none;) {
    end = findOffset(EndMarker, source, start + startLength);
    if (end == none) break;
    const size_t blockBegin = IncludeMarkers ? start : start + startLength;
    const size_t blockEnd = IncludeMarkers ? end + endLength : end;
    fireString(out.Found, blockWithRoom(source.substr(blockBegin, blockEnd - blockBegin)));

    size_t resume = end;  // a block left in place: go on at its end marker
    if (!CutFound) {
      resume = end + endLength;
    } else if (cutAllowed()) {
      working.cut(blockBegin, blockEnd, InsertText);
      resume = blockEnd;  // right after the inserted text
    }
    start = findOffset(StartMarker, source, resume);
  }
  if (end == none) fireNull(out.NotFound);

  working.finish();
  deferString(data, out.Done, std::move(text));
}
