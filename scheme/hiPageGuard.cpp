#include "scheme/hiPageGuard.h"

#include <new>
#include <string>
#include <vector>

#include "download/BlockMemoryStream.h"

namespace {

// The downloader keeps a body in memory in a block stream, which knows when
// it could not keep all of it; a page of other origin is taken as whole.
bool keptWhole(const TData& page) {
  if (page.kind() != data_stream) return true;
  const auto* body = dynamic_cast<const TBlockMemoryStream*>(page.StreamValue);
  return !body || !body->lostBytes();
}

}  // namespace

int THIPageGuard::rowsInList() const {
  platform::ListBox* list = results_.listBox();
  return list ? list->count() : 0;
}

bool THIPageGuard::dropLinesAfter(int count) const {
  platform::ListBox* list = results_.listBox();
  if (!list || list->count() <= count) return true;
  try {
    std::vector<platform::Bytes> lines = list->lines();
    lines.resize(static_cast<size_t>(count));
    list->setLines(lines);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void THIPageGuard::Process(TData& data, uint16_t) {
  if (!keptWhole(data)) return fireNull(out.Failed);
  const int rowsBefore = rowsInList();
  try {
    callEvent(out.Processed, data);
    return;
  } catch (const std::bad_alloc&) {
    // Everything the chain held of the page is freed by now.
  }
  // Should even that find no memory, the page's first rows stay: the rows
  // of the pages before are kept either way.
  (void)dropLinesAfter(rowsBefore);
  fireNull(out.Failed);
}
