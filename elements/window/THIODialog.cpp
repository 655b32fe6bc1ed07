/*
 * Runs the file-open dialog and turns its outcome into one event, onSelected with the path or
 * onCancel.
 */
#include "elements/window/THIODialog.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/window.h"

void THIODialog::doExecute(TData& value, std::uint16_t) {
  if (!created_) {
    created_ = true;
    title_ = Title;
    folder_ = StartFolder;
    filter_ = Filter;
  }
  platform::OpenFileRequest request;
  request.title = title_.str();
  request.startFolder = folder_.str();
  request.filter = filter_.str();
  // Read on every call, unlike the three texts above, which keep their first values.
  request.fileName = ReadText(value, FileName, FFileName).str();
  request.owner = platform::activeWindow();
  // With no active window, the first form becomes the owner.
  if (request.owner == 0) request.owner = platform::firstForm();
  if (const std::optional<std::string> path = platform::dialogs().openFile(request)) FireText(onSelected, *path);
  else FireEmpty(onCancel);
}
