#pragma once
#include <chrono>
#include <functional>

#include "platform/dialogs.h"

namespace test_support {

// The dialog service every test runs with; reset() gives a fresh one.
platform::ScriptedDialogService& scriptedDialogs();
void resetDialogs();

// The ceiling of a wait for a state the code under test reaches by itself: a window shown, a file
// written, a thread ended. Such states come within a second or two even in a sanitizer build on a
// loaded machine; the ceiling stands far above that and only keeps a hang from stalling the suite.
inline constexpr std::chrono::seconds kStateCeiling{60};

// Runs the main loop until pred holds or the time is up; returns pred's last answer.
bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit);
// Runs the main loop for the given time.
void runLoopFor(std::chrono::milliseconds time);
// Waits until pred holds or the time is up, without running the main loop (for a state other
// threads reach while the main thread holds back what is queued for it); returns pred's last answer.
bool waitWithoutLoop(const std::function<bool()>& pred, std::chrono::milliseconds limit = kStateCeiling);

}  // namespace test_support
