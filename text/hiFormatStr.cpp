#include "text/hiFormatStr.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/ReplaceAll.h"

using namespace formatter_bytes;

namespace {

// While the passes run, a protected "%%" is held as the byte 0x00 and every
// inserted value starts with the byte 0x01, so that a value beginning with a
// digit does not hide a key in front of it from a later pass.
constexpr std::string_view protectedPercent("\0", 1);
constexpr std::string_view valueMark("\x01", 1);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A key is taken only when no digit follows it, so "%1" never matches the
// start of "%12"; at the end of the text nothing follows and the key is taken.
bool notFollowedByDigit(std::string_view tail, size_t keyLength) {
  return tail.size() <= keyLength || !isDigit(tail[keyLength]);
}

// The passes one after the other, each over the whole working text.
TText formatByPasses(std::string_view mask, const TTextReads& values) {
  TText text(mask);
  ReplaceAll(text, "%%", protectedPercent);
  for (size_t i = 1; i <= values.size(); ++i) {
    std::string key = "%" + std::to_string(i);
    std::string value = std::string(valueMark).append(values[i - 1]);
    ReplaceAll(text, key, value, [&key](std::string_view tail) { return notFollowedByDigit(tail, key.size()); });
  }
  ReplaceAll(text, valueMark, "");
  ReplaceAll(text, protectedPercent, "%");
  return text;
}

// The parameter a "%" followed by the run of digits from *at names, or 0 for
// none: the digits must be the whole run (a key followed by a digit is not
// taken) and name a parameter without leading zeros. Moves at past the run.
size_t takeParameter(const char*& at, const char* end, size_t count) {
  const char* digits = at;
  size_t number = 0;
  for (; at < end && isDigit(*at); ++at) number = number * 10 + static_cast<size_t>(*at - '0');
  const size_t length = static_cast<size_t>(at - digits);
  if (length == 0 || length > 9 || *digits == '0') return 0;
  return number <= count ? number : 0;
}

}  // namespace

// Looked at on every run: a mask as short as a row's is compared in a few
// loads of overlapping parts rather than by a call.
[[gnu::always_inline]] inline bool THIFormatStr::maskTakenApart() const {
  if (walkedCount_ != Params.size() || walkedMask_.size() != Mask.size()) return false;
  const char *walked = walkedMask_.data(), *mask = Mask.data();
  const size_t size = Mask.size();
  if (size < 4 || size > 16) return walkedMask_ == Mask;
  if (size < 8) return ((load32(walked) ^ load32(mask)) | (load32(walked + size - 4) ^ load32(mask + size - 4))) == 0;
  return ((load64(walked) ^ load64(mask)) | (load64(walked + size - 8) ^ load64(mask + size - 8))) == 0;
}

void THIFormatStr::setParamCount(int count) { Params.resize(count > 0 ? static_cast<size_t>(count) : 0); }

// The passes' result in one walk over the mask, as long as the mask holds no
// marker byte and no value the walk inserts holds "%" or a marker byte: then
// no pass ever sees inside an inserted value, and a key is taken exactly when
// it is a "%" and the whole run of digits after it, outside a "%%". A value
// the mask does not name never reaches the text. Taking the mask apart finds
// its runs and keys once.
void THIFormatStr::takeMaskApart() {
  pieces_.clear();
  walkable_ = true;
  walkedMask_ = Mask;
  walkedCount_ = Params.size();
  const char* const begin = Mask.data();
  const char* at = begin;
  const char* const end = at + Mask.size();
  auto addBytes = [&](const char* from, const char* to) {
    if (to > from) pieces_.push_back({static_cast<size_t>(from - begin), static_cast<size_t>(to - from), 0});
  };
  while (at < end) {
    const char* literal = at;
    while (at < end && !isFormatterByte(*at)) ++at;
    addBytes(literal, at);
    if (at == end) break;
    if (*at++ != '%') {
      walkable_ = false;
      return;
    }
    if (at < end && *at == '%') {
      addBytes(at, at + 1);
      ++at;
      continue;
    }
    const char* key = at - 1;
    const size_t parameter = takeParameter(at, end, walkedCount_);
    if (parameter == 0)
      addBytes(key, at);
    else
      pieces_.push_back({0, 0, parameter});
  }
}

// Answers false, text unfinished or not, where the mask cannot be walked or
// a value inserted holds a formatter byte. A text kept in the value itself
// is looked at once, in whole vectors, but for the mask's own bytes in it:
// a row is three short values.
[[gnu::always_inline]] inline bool THIFormatStr::formatInOneWalk(const TTextReads& values, TText& text) const {
  if (!walkable_) return false;
  uint64_t fromMask = 0;  // bit i for byte i of the text, while it is kept in the value
  size_t size = 0;
  for (const Piece& piece : pieces_) {
    if (piece.parameter == 0) {
      text.append(std::string_view(Mask.data() + piece.offset, piece.size));
      fromMask |= bitsBelow(piece.size) << (size & 63);
      size += piece.size;
      continue;
    }
    const std::string_view value = values[piece.parameter - 1];
    text.append(value);
    size += value.size();
  }
  if (text.isInline()) return (storedFormatterBytes(text.data(), size) & bitsBelow(size) & ~fromMask) == 0;
  return !insertsFormatterByte(values);
}

bool THIFormatStr::insertsFormatterByte(const TTextReads& values) const {
  for (const Piece& piece : pieces_)
    if (piece.parameter != 0 && holdsFormatterByte(values[piece.parameter - 1])) return true;
  return false;
}

void THIFormatStr::Format(TData& data, uint16_t) {
  // Each parameter is read at the start of its pass, in order; the passes
  // look at nothing else, so reading them all first changes nothing. The
  // values read are held by this run, so a parameter source that ran Format
  // again could not disturb them.
  TTextReads values(Params.size());
  for (const TLink& param : Params) values.read(data, param);
  if (!maskTakenApart()) takeMaskApart();
  TText& text = makeString(data);
  if (!formatInOneWalk(values, text)) text = formatByPasses(Mask, values);
  defer(data, out.Result);
}
