#pragma once

#include <string>

#include "elements/Share.h"
#include "platform/Platform.h"

class THIWin;

// The system's modal open-file dialog, owned by the main window.
class THIODialog {
 public:
  THIODialog(platform::Platform& platform, const THIWin& owner);

  std::string Title;
  std::string Filter;  // "description|pattern|..."
  std::string InitialDir;
  std::string FileName;  // the proposed name
  struct {
    TLink Chosen;
  } out;

  // On confirmation Chosen (deferred) fires with the full path, whatever its
  // length; on cancel nothing fires.
  void Execute(TData& data, uint16_t index);

 private:
  platform::Platform& platform_;
  const THIWin& owner_;
};
