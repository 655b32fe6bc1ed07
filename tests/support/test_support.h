#pragma once
#include <chrono>
#include <functional>

#include "tests/support/scripted_dialogs.h"

namespace test_support {

// The dialog service every test runs with; reset() gives a fresh one.
ScriptedDialogService& scriptedDialogs();
void resetDialogs();

// Runs the main loop until pred holds or the time is up; returns pred's last answer.
bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit);
// Runs the main loop for the given time.
void runLoopFor(std::chrono::milliseconds time);

}  // namespace test_support
