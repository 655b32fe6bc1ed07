#pragma once
#include <chrono>
#include <functional>

#include "tests/support/scripted_dialogs.h"
#include "tests/support/state_ceiling.h"

namespace test_support {

// The dialog service every test runs with; reset() gives a fresh one.
ScriptedDialogService& scriptedDialogs();
void resetDialogs();

// Runs the main loop until pred holds or the time is up; returns pred's last answer.
bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit);
// Runs the main loop for the given time.
void runLoopFor(std::chrono::milliseconds time);
// Waits until pred holds or the time is up, without running the main loop (for a state other
// threads reach while the main thread holds back what is queued for it); returns pred's last answer.
bool waitWithoutLoop(const std::function<bool()>& pred, std::chrono::milliseconds limit = kStateCeiling);

}  // namespace test_support
