/*
 * Recognises the command line's information request and shows the box that answers it through the
 * dialog service.
 */
#include "app/info_box.h"

#include "platform/gui/dialogs.h"

bool IsInfoRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return false;
  std::string_view a = arguments[1];
  // The size check keeps a lone quote from counting as both ends.
  if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
  return a == "/ih";
}

void ShowInfoBox() {
  platform::MessageBoxRequest box;
  box.text = "Сделано в ZoZor.";
  box.caption = "ZoZor Info";
  box.buttons = platform::MessageButtons::Ok;
  box.ownedByMainWindow = false;
  platform::dialogs().messageBox(box);
}
