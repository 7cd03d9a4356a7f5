#include "elements/hiConvertor.h"

#include <algorithm>

namespace {

std::string readWhole(TStream& stream) {
  int64_t size = stream.size();
  stream.seek(0);
  std::string text;
  if (size <= 0) return text;
  const auto whole = static_cast<size_t>(size);
  // Read through a small buffer into room reserved for the whole: the text's
  // bytes are written once, not first cleared and then filled.
  text.reserve(whole);
  char buffer[16384];
  while (text.size() < whole) {
    size_t got = stream.read(buffer, std::min(sizeof buffer, whole - text.size()));
    // A stream that delivers less than its size gives only the bytes it had.
    if (got == 0) break;
    text.append(buffer, got);
  }
  return text;
}

}  // namespace

void THIConvertor::Convert(TData& data, uint16_t) {
  if (Mode != streamToText) return;
  TStream* stream = readStream(data, dataIn.Data);
  if (!stream) return;
  // A stream that holds its bytes in one piece lends them: the text shares
  // them, and the stream ends where a whole read would leave it.
  if (std::shared_ptr<std::string> whole = stream->sharedBytes()) {
    stream->seek(stream->size());
    return deferString(data, out.Result, TText(std::move(whole)));
  }
  deferString(data, out.Result, readWhole(*stream));
}
