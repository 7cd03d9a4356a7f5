#include "text/hiFormatStr.h"

#include <string>
#include <vector>

#include "text/ReplaceAll.h"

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
TText formatByPasses(std::string_view mask, const std::vector<TText>& values) {
  TText text(mask);
  ReplaceAll(text, "%%", protectedPercent);
  for (size_t i = 1; i <= values.size(); ++i) {
    std::string key = "%" + std::to_string(i);
    std::string value = std::string(valueMark) + values[i - 1].str();
    ReplaceAll(text, key, value, [&key](std::string_view tail) { return notFollowedByDigit(tail, key.size()); });
  }
  ReplaceAll(text, valueMark, "");
  ReplaceAll(text, protectedPercent, "%");
  return text;
}

// The parameter a "%" followed by these digits names, or 0 for none: the
// digits must be the whole run after the "%" (a key followed by a digit is
// not taken) and name a parameter without leading zeros.
size_t parameterNamed(std::string_view digits, size_t count) {
  if (digits.empty() || digits.front() == '0' || digits.size() > 9) return 0;
  size_t number = 0;
  for (char c : digits) number = number * 10 + static_cast<size_t>(c - '0');
  return number <= count ? number : 0;
}

// The same result in one walk over the mask, valid when neither the mask
// holds a marker byte nor any value holds "%" or a marker byte: then no pass
// ever sees inside an inserted value, and a key is taken exactly when it is a
// "%" and the whole run of digits after it, outside a "%%".
TText formatInOneWalk(std::string_view mask, const std::vector<TText>& values) {
  TText text;
  for (size_t at = 0; at < mask.size();) {
    const size_t key = mask.find('%', at);
    text.append(mask.substr(at, key - at));
    if (key == std::string_view::npos) break;
    if (key + 1 < mask.size() && mask[key + 1] == '%') {
      text.append("%");
      at = key + 2;
      continue;
    }
    size_t end = key + 1;
    while (end < mask.size() && isDigit(mask[end])) ++end;
    const size_t parameter = parameterNamed(mask.substr(key + 1, end - key - 1), values.size());
    text.append(parameter != 0 ? values[parameter - 1].view() : mask.substr(key, end - key));
    at = end;
  }
  return text;
}

bool isMarkerByte(char c) { return c == protectedPercent[0] || c == valueMark[0]; }

bool walkGivesThePassesResult(std::string_view mask, const std::vector<TText>& values) {
  for (char c : mask)
    if (isMarkerByte(c)) return false;
  for (const TText& value : values)
    for (char c : value.view())
      if (c == '%' || isMarkerByte(c)) return false;
  return true;
}

}  // namespace

void THIFormatStr::setParamCount(int count) { Params.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIFormatStr::Format(TData& data, uint16_t) {
  // Each parameter is read at the start of its pass, in order; the passes
  // look at nothing else, so reading them all first changes nothing. The
  // values live in this run, so a parameter source that ran Format again
  // could not disturb them.
  std::vector<TText> values(Params.size());
  for (size_t i = 0; i < values.size(); ++i) values[i] = readString(data, Params[i]);
  TText text = walkGivesThePassesResult(Mask, values) ? formatInOneWalk(Mask, values) : formatByPasses(Mask, values);
  deferString(data, out.Result, std::move(text));
}
