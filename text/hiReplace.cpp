#include "text/hiReplace.h"

#include <string_view>

#include "text/ReplaceAll.h"

namespace {

// The string rule, answering an unlinked input's non-empty property where it
// stands instead of copying it: the chain reads the same long patterns for
// every row. Any other answer is kept in storage.
std::string_view readOrProperty(TData& incoming, const TLink& input, const std::string& property, TText& storage) {
  if (property.empty())
    storage = readString(incoming, input);
  else if (!input.linked())
    return property;
  else
    storage = readString(incoming, input, property);
  return storage;
}

// The same rule once Text has consumed the incoming value, for a linked
// input that does not lend its text: a pull, out of the way of the unlinked
// inputs' path.
[[gnu::noinline]] std::string_view pullAfterText(const TLink& input, const std::string& property, TText& storage) {
  TData none;
  storage = property.empty() ? readString(none, input) : readString(none, input, property);
  return storage;
}

// An unlinked input gives its property (the empty text when there is none)
// without any record. A lent text is copied, which shares a long one's
// bytes: the read after this one may run anything.
inline std::string_view readAfterText(const TLink& input, const std::string& property, TText& storage) {
  if (!input.linked()) return property;
  if (const TText* lent = lentText(input)) {
    storage = *lent;
    return storage;
  }
  return pullAfterText(input, property, storage);
}

// The same for the last read before the rewrite, which runs nothing that
// could change a lent text: it is only viewed where it is kept.
inline std::string_view readLastAfterText(const TLink& input, const std::string& property, TText& storage) {
  if (!input.linked()) return property;
  if (const TText* lent = lentText(input)) return lent->view();
  return pullAfterText(input, property, storage);
}

}  // namespace

void THIReplace::Replace(TData& data, uint16_t) {
  // A String with nothing after it, taken by an unlinked Text, is rewritten
  // where it stands: the record is where the result goes anyway.
  if (!dataIn.Text.linked() && !dataIn.Skip.linked() && isLoneString(data))
    replaceInRecord(data);
  else
    replaceByTheRules(data);
}

void THIReplace::replaceInRecord(TData& data) {
  deferOwnString(data, out.Result);
  // Most replacers of the chain have their pattern and replacement as
  // properties: no texts to read them into, and the rewrite ends the call.
  if (!dataIn.Pattern.linked() && !dataIn.Replacement.linked()) return ReplaceAll(data.StrValue, Pattern, Replacement);
  replaceWithLinked(data.StrValue);
}

// A replacer of the chain with a linked input has a pattern of its own and
// its replacement from a field, which lends it: neither needs a text of this
// call to be read into, and the rewrite ends the call.
[[gnu::noinline]] void THIReplace::replaceWithLinked(TText& text) {
  if (!dataIn.Pattern.linked())
    if (const TText* lent = lentText(dataIn.Replacement)) return ReplaceAll(text, Pattern, lent->view());
  replaceWithReads(text);
}

// Out of line: its texts would cost the path above a frame.
[[gnu::noinline]] void THIReplace::replaceWithReads(TText& text) {
  TText patternRead, replacementRead;
  const std::string_view pattern = readAfterText(dataIn.Pattern, Pattern, patternRead);
  const std::string_view replacement = readLastAfterText(dataIn.Replacement, Replacement, replacementRead);
  ReplaceAll(text, pattern, replacement);
}

void THIReplace::replaceByTheRules(TData& data) {
  // The working text lives in this call, so a Skip source that used this
  // element again could not disturb it.
  TText text = readString(data, dataIn.Text);
  TText patternRead, replacementRead;
  const std::string_view pattern = readOrProperty(data, dataIn.Pattern, Pattern, patternRead);
  const std::string_view replacement = readOrProperty(data, dataIn.Replacement, Replacement, replacementRead);
  // An unlinked Skip reads 0 for every occurrence: no need to ask it.
  if (!dataIn.Skip.linked())
    ReplaceAll(text, pattern, replacement);
  else
    ReplaceAll(text, pattern, replacement, [this](std::string_view) { return readLinkInteger(dataIn.Skip) == 0; });
  deferString(data, out.Result, std::move(text));
}
