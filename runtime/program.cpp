#include "runtime/program.h"

#include "platform/application/application.h"
#include "platform/core/loop.h"
#include "platform/gui/form.h"
#include "runtime/fire.h"
#include "runtime/startup.h"

namespace {

FormStartFn g_formStart = nullptr;
void* g_form = nullptr;

// The end of the run: the main form's close handling when it has not closed by itself (owned
// windows closed, the close event), then the gate and the scheme.
void EndRun(std::unique_ptr<TScheme>& root, bool closeMainForm) {
  platform::setMainFormClosedAction(nullptr);
  if (closeMainForm) platform::closeMainForm();
  CloseGate();
  root.reset();
}

}  // namespace

void SetFormStart(FormStartFn start, void* form) {
  g_formStart = start;
  g_form = start ? form : nullptr;
}

bool HasFormStart(const void* form) { return g_formStart && g_form == form; }

namespace {

std::unique_ptr<TScheme> BuildAndStart(const TopLevelFactory& buildTopLevel) {
  // The main form's close (after its close handling closed the gate) ends the loop.
  platform::setMainFormClosedAction([] { platform::quitLoop(0); });
  std::unique_ptr<TScheme> root = buildTopLevel();
  if (g_formStart) {
    g_formStart(g_form);
  } else {
    OpenGate();
    RunStartupList();
  }
  return root;
}

}  // namespace

int RunProgramWith(const TopLevelFactory& buildTopLevel, const ProgramDriver& run) {
  std::unique_ptr<TScheme> root = BuildAndStart(buildTopLevel);
  platform::setDisplayLostAction([&root] { EndRun(root, true); });
  const int code = run(*root);
  platform::setDisplayLostAction(nullptr);
  EndRun(root, true);
  return code;
}

int RunProgram(const TopLevelFactory& buildTopLevel) {
  std::unique_ptr<TScheme> root = BuildAndStart(buildTopLevel);
  // The display server went away: the loop never returns, so the run ends right there, the main
  // form closing as if the user had closed it.
  platform::setDisplayLostAction([&root] { EndRun(root, true); });
  // 0 after the main form closed; 128 + the signal's number after SIGINT or SIGTERM.
  const int code = platform::runLoop();
  platform::setDisplayLostAction(nullptr);
  // A termination signal ended the loop: the main form closes as if the user had closed it.
  EndRun(root, code != 0);
  return code;
}
