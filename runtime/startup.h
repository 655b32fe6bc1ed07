#pragma once

// The start-up list: actions that element constructors register, run once the program starts
// (and again whenever a container instance is built after the start).
using StartupFn = void (*)(void* element);

void AddStartupAction(StartupFn op, void* element);
// Runs every action in order (actions added meanwhile run in the same pass), empties the list
// and sets the started flag.
void RunStartupList();
bool IsStarted();
void SetStarted(bool started);
// Drops every pending action and clears the started flag (a new run of the program).
void ResetStartup();
