#include "runtime/program.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/form.h"
#include "platform/loop.h"
#include "runtime/fire.h"
#include "runtime/startup.h"

namespace {

FormStartFn g_formStart = nullptr;
void* g_form = nullptr;

// The first argument as the command line gave it, with one pair of surrounding quotes removed.
std::string firstArgument(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return {};
  std::string a = argv[1];
  if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
  return a;
}

}  // namespace

void SetFormStart(FormStartFn start, void* form) {
  g_formStart = start;
  g_form = start ? form : nullptr;
}

bool HasFormStart(const void* form) { return g_formStart && g_form == form; }

int RunProgram(int argc, char** argv, const TopLevelFactory& buildTopLevel) {
  if (firstArgument(argc, argv) == "/ih") {
    platform::MessageBoxRequest box;
    box.text = "Сделано в ZoZor.";
    box.caption = "ZoZor Info";
    box.buttons = platform::MessageButtons::Ok;
    box.ownedByMainWindow = false;
    platform::dialogs().messageBox(box);
    return 0;
  }

  // The main form's close (after its close handling closed the gate) ends the loop.
  platform::setMainFormClosedAction([] { platform::quitLoop(0); });
  std::unique_ptr<TScheme> root = buildTopLevel();
  if (g_formStart) {
    g_formStart(g_form);
  } else {
    OpenGate();
    RunStartupList();
  }
  platform::runLoop();
  CloseGate();
  root.reset();
  platform::setMainFormClosedAction(nullptr);
  return 0;
}
