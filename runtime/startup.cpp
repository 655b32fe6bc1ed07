/*
 * Keeps a global queue of callbacks and a started flag; a run goes through the queue in insertion
 * order, empties it and only then raises the flag.
 */
#include "runtime/startup.h"

#include <cstddef>
#include <vector>

namespace {
struct StartupAction {
  StartupFn op;
  void* element;
};
std::vector<StartupAction> g_list;
bool g_started = false;
}  // namespace

void AddStartupAction(StartupFn op, void* element) { g_list.push_back({op, element}); }

void RunStartupList() {
  for (std::size_t i = 0; i < g_list.size(); ++i) {
    // Index and copy survive a push_back that reallocates the vector; a reference or iterator
    // would dangle.
    const StartupAction action = g_list[i];  // the list may grow while the action runs
    action.op(action.element);
  }
  g_list.clear();
  g_started = true;
}

bool IsStarted() { return g_started; }
void SetStarted(bool started) { g_started = started; }

void ResetStartup() {
  g_list.clear();
  g_started = false;
}
