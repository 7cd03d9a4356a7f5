/*
 * Runs the open-file dialog and hands on the path chosen. The request is filled from the
 * properties on each Execute, and the choice is not written back to FileName.
 */
#include "elements/hiODialog.h"

#include <optional>

#include "elements/hiWin.h"

THIODialog::THIODialog(platform::Platform& platform, const THIWin& owner) : platform_(platform), owner_(owner) {}

void THIODialog::Execute(TData& data, uint16_t) {
  platform::FileDialogRequest request;
  request.title = Title;
  request.filter = Filter;
  request.initialDir = InitialDir;
  request.fileName = FileName;
  std::optional<std::string> chosen = platform_.showOpenFileDialog(owner_.form(), request);
  if (chosen) deferValue(data, out.Chosen, dtString(std::move(*chosen)));
}
