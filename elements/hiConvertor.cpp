#include "elements/hiConvertor.h"

namespace {

std::string readWhole(TStream& stream) {
  int64_t size = stream.size();
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  stream.seek(0);
  size_t filled = 0;
  while (filled < text.size()) {
    size_t got = stream.read(text.data() + filled, text.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  // A stream that delivers less than its size gives only the bytes it had.
  text.resize(filled);
  return text;
}

}  // namespace

void THIConvertor::Convert(TData& data, uint16_t) {
  if (Mode != streamToText) return;
  TStream* stream = readStream(data, dataIn.Data);
  if (!stream) return;
  deferString(data, out.Result, readWhole(*stream));
}
