#include "text/hiBlockFind.h"

#include "text/FindFrom.h"

namespace {

constexpr size_t none = std::string_view::npos;

// The working text once blocks are cut: the kept stretches of the incoming
// text and the inserted texts, left to right.
class TWorkingText {
 public:
  explicit TWorkingText(const TText& source) : source_(source) {}

  void cut(size_t begin, size_t end, std::string_view insert) {
    if (!cut_) result_.reserve(source_.size() - (end - begin) + insert.size());
    cut_ = true;
    result_.append(source_.view().substr(kept_, begin - kept_)).append(insert);
    kept_ = end;
  }
  TText finish() {
    if (!cut_) return source_;  // shares the incoming bytes
    result_.append(source_.view().substr(kept_));
    return TText(std::move(result_));
  }

 private:
  const TText& source_;
  bool cut_ = false;
  size_t kept_ = 0;
  std::string result_;
};

}  // namespace

bool THIBlockFind::cutAllowed() const {
  if (!CutFound) return false;
  return !UseCondition || readLinkInteger(dataIn.Condition) != 0;
}

// Every search looks only at bytes at or after the position it resumes from,
// and no cut ever changes those: they are still the bytes of the text as it
// came in. So each block is a part of the incoming text, sharing its bytes,
// and the working text is built once, left to right, from the kept pieces and
// the inserted texts.
void THIBlockFind::Search(TData& data, uint16_t) {
  const TText text = readString(data, dataIn.Text);
  const std::string_view source = text.view();
  const size_t startLength = StartMarker.size();
  const size_t endLength = EndMarker.size();

  TWorkingText working(text);
  size_t end = none;
  for (size_t start = findOffset(StartMarker, source, 0); start != none;) {
    end = findOffset(EndMarker, source, start + startLength);
    if (end == none) break;
    const size_t blockBegin = IncludeMarkers ? start : start + startLength;
    const size_t blockEnd = IncludeMarkers ? end + endLength : end;
    fireString(out.Found, text.substr(blockBegin, blockEnd - blockBegin));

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

  deferString(data, out.Done, working.finish());
}
