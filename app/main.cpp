#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/entry.h"
#include "app/render.h"
#include "elements/window/THIHintManager.h"
#include "platform/application/application.h"
#include "platform/core/resources.h"
#include "platform/core/temp_files.h"
#include "resources/embedded.h"
#include "schemes/control_window.h"

int main(int argc, char** argv) {
  // The arguments as the user gave them: the application object takes its own options (such as
  // "-reverse") out of argv, and the first argument must stay the user's first.
  const std::vector<std::string> arguments(argv, argv + argc);
  // A rendering is checked before anything starts, and runs on a platform of its own.
  std::optional<RenderPlan> render;
  if (IsRenderRequest(arguments)) {
    std::variant<RenderRequest, std::string> request = ParseRenderRequest(arguments);
    std::variant<RenderPlan, std::string> plan = std::holds_alternative<RenderRequest>(request)
                                                     ? PlanRender(std::get<RenderRequest>(request))
                                                     : std::variant<RenderPlan, std::string>(std::get<std::string>(request));
    if (const std::string* bad = std::get_if<std::string>(&plan)) {
      std::fprintf(stderr, "mirelvaxto: %s\n", bad->c_str());
      return kBadRenderInput;
    }
    render = std::move(std::get<RenderPlan>(plan));
    PrepareRenderEnvironment(*render);
  }
  platform::Application app(argc, argv);
  // What a killed run left behind: its built-in track and video (the music's and the video's
  // temporary-file streams, named by those prefixes and extensions).
  static constexpr platform::TempFileKind kTempFiles[] = {{"tmp", "mp3"}, {"tmp2", "avi"}};
  platform::removeStaleTempFiles(kTempFiles);
  platform::installResources(resources::embeddedResources());
  const TopLevelFactory build = [] {
    THIHintManager::shared();  // the shared tooltip manager exists before any scheme is built
    return std::make_unique<TClassMainForm_1F68B90>();
  };
  if (render) return RenderMain(*render, build);
  // The message boxes and file dialogs are Qt's: the dialog service's default.
  return ProgramMain(arguments, build);
}
