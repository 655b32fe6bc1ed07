#include "runtime/program.h"

#include "platform/form.h"
#include "platform/loop.h"
#include "runtime/fire.h"
#include "runtime/startup.h"

namespace {

FormStartFn g_formStart = nullptr;
void* g_form = nullptr;

}  // namespace

void SetFormStart(FormStartFn start, void* form) {
  g_formStart = start;
  g_form = start ? form : nullptr;
}

bool HasFormStart(const void* form) { return g_formStart && g_form == form; }

int RunProgram(const TopLevelFactory& buildTopLevel) {
  // The main form's close (after its close handling closed the gate) ends the loop.
  platform::setMainFormClosedAction([] { platform::quitLoop(0); });
  std::unique_ptr<TScheme> root = buildTopLevel();
  if (g_formStart) {
    g_formStart(g_form);
  } else {
    OpenGate();
    RunStartupList();
  }
  // 0 after the main form closed; 128 + the signal's number after SIGINT or SIGTERM.
  const int code = platform::runLoop();
  if (code != 0) {
    // A termination signal ended the loop: the main form closes as if the user had closed it, so
    // its close handling runs (owned windows closed, the close event) before the scheme goes.
    platform::setMainFormClosedAction(nullptr);
    platform::closeMainForm();
  }
  CloseGate();
  root.reset();
  platform::setMainFormClosedAction(nullptr);
  return code;
}
