#include "app/entry.h"

#include "app/info_box.h"

int ProgramMain(const std::vector<std::string>& arguments, const TopLevelFactory& buildTopLevel) {
  if (IsInfoRequest(arguments)) {
    ShowInfoBox();
    return 0;
  }
  return RunProgram(buildTopLevel);
}
