#include "text/hiBlockFind.h"

#include "text/FindFrom.h"

namespace {
constexpr size_t none = std::string_view::npos;
}  // namespace

// The working text once blocks are cut: the kept stretches of the incoming
// text and the inserted texts, left to right.
class TWorkingText {
 public:
  // wanted: whether anybody will see the result. Nobody does when Done is
  // unlinked, and a title cut from a page would cost a copy of the page.
  TWorkingText(TText& source, bool wanted) : source_(source), wanted_(wanted) {}

  void cut(size_t begin, size_t end, std::string_view insert) {
    if (!wanted_) return;
    result_.append(source_.view().substr(kept_, begin - kept_));
    result_.append(insert);
    kept_ = end;
    cut_ = true;
  }
  // Ends the source's life: with nothing cut it is the result, handed on
  // without another count on its bytes.
  TText finish() {
    if (!cut_) return std::move(source_);
    result_.append(source_.view().substr(kept_));
    return std::move(result_);
  }

 private:
  TText& source_;
  bool wanted_;
  bool cut_ = false;
  size_t kept_ = 0;  // the source from here on is not in the result yet
  TText result_;
};

bool THIBlockFind::cutAllowed() const {
  if (!CutFound) return false;
  return !UseCondition || readLinkInteger(dataIn.Condition) != 0;
}

// Every search looks only at bytes at or after the position it resumes from,
// and no cut ever changes those: they are still the bytes of the text as it
// came in. So each block is a part of the incoming text, sharing its bytes,
// and the working text is built once, left to right, from the kept pieces and
// the inserted texts. Inline in both ways of searching: the field finders of
// a row search in the record, with no working text to ask about, and would
// pay a call a row each.
[[gnu::always_inline]] inline bool THIBlockFind::fireBlocks(const TText& text, TWorkingText* working) {
  const std::string_view source = text.view();
  const size_t startLength = StartMarker.size();
  const size_t endLength = EndMarker.size();
  size_t start = findOffset(StartMarker, source, 0);
  if (start == none) return false;
  while (start != none) {
    const size_t end = findOffset(EndMarker, source, start + startLength);
    if (end == none) return false;
    const size_t blockBegin = IncludeMarkers ? start : start + startLength;
    const size_t blockEnd = IncludeMarkers ? end + endLength : end;
    firePart(out.Found, text, blockBegin, blockEnd - blockBegin);

    size_t resume = end;  // a block left in place: go on at its end marker
    if (!CutFound) {
      resume = end + endLength;
    } else if (cutAllowed()) {
      if (working) working->cut(blockBegin, blockEnd, InsertText);
      resume = blockEnd;  // right after the inserted text
    }
    start = findOffset(StartMarker, source, resume);
  }
  return true;
}

void THIBlockFind::Search(TData& data, uint16_t) {
  // A String with nothing after it, taken by an unlinked Text, for a Done
  // nobody sees (the field finders of a row): searched where it lies, as the
  // record keeps it anyway, and left there as the rules leave it.
  if (!dataIn.Text.linked() && !out.Done.linked() && isLoneString(data))
    searchInRecord(data);
  else
    searchByTheRules(data);
}

void THIBlockFind::searchInRecord(TData& data) {
  deferOwnString(data, out.Done);
  if (!fireBlocks(data.StrValue, nullptr)) fireNull(out.NotFound);
}

void THIBlockFind::searchByTheRules(TData& data) {
  TText text = readString(data, dataIn.Text);
  TWorkingText working(text, out.Done.linked());
  if (!fireBlocks(text, &working)) fireNull(out.NotFound);
  deferString(data, out.Done, working.finish());
}
