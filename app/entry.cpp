#include "app/entry.h"

#include "app/info_box.h"
#include "platform/core/loop.h"

int ProgramMain(const std::vector<std::string>& arguments, const TopLevelFactory& buildTopLevel) {
  if (IsInfoRequest(arguments)) {
    ShowInfoBox();
    // SIGINT or SIGTERM closed the box: the run ends with their status all the same.
    return platform::takePendingExit().value_or(0);
  }
  return RunProgram(buildTopLevel);
}
