#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "elements/Share.h"

// A list of text lines that can be loaded from a file and read through an
// array.
class THIStrList {
 public:
  THIStrList() = default;
  // The array record points back at this element.
  THIStrList(const THIStrList&) = delete;
  THIStrList& operator=(const THIStrList&) = delete;

  std::string Strings;  // the initial lines, split at CR or CR LF
  std::string FileName;
  struct {
    TLink FileName;
  } dataIn;

  // Reads a file name by the string rule; when that names a regular file
  // that can be read whole, its lines replace the list. Otherwise (missing
  // file, a folder, a device, an unreadable file, one too big for memory)
  // the lines stay.
  void Load(TData& data, uint16_t index);
  // The number of lines, as an Integer.
  void Count(TData& data, uint16_t index);
  // The lines as an Array. Get answers no outside 0 to count - 1.
  void Array(TData& data, uint16_t index);

  const std::vector<std::string>& lines();

 private:
  bool lineAt(const TData& position, TData& item);

  std::optional<std::vector<std::string>> lines_;  // none: still the initial Strings
  std::unique_ptr<TArrayAccess> array_;
};
