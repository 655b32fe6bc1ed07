/*
 * Each point reads a window handle, 0 when neither the link nor the event gives one, and passes it
 * on.
 */
#include "elements/window/THIWinTools.h"

#include "platform/gui/window.h"

void THIWinTools::doRestore(TData& value, std::uint16_t) {
  platform::showWindowNormal(ReadInteger(value, Handle, 0));
}

void THIWinTools::doMaximize(TData& value, std::uint16_t) {
  platform::showWindowMaximized(ReadInteger(value, Handle, 0));
}
