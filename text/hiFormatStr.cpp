#include "text/hiFormatStr.h"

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

}  // namespace

void THIFormatStr::setParamCount(int count) { Params.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void THIFormatStr::Format(TData& data, uint16_t) {
  std::string text = Mask;
  ReplaceAll(text, "%%", protectedPercent);
  for (size_t i = 1; i <= Params.size(); ++i) {
    std::string key = "%" + std::to_string(i);
    std::string value = std::string(valueMark) + readString(data, Params[i - 1]);
    ReplaceAll(text, key, value, [&key](std::string_view tail) { return notFollowedByDigit(tail, key.size()); });
  }
  ReplaceAll(text, valueMark, "");
  ReplaceAll(text, protectedPercent, "%");
  deferValue(data, out.Result, dtString(std::move(text)));
}
