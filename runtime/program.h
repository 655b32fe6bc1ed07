#pragma once
#include <functional>
#include <memory>

#include "runtime/scheme.h"

// The life of the program: building the top-level scheme, the form start, the message loop and
// the destruction.

// Builds the top-level scheme (its constructor makes itself the scheme root).
using TopLevelFactory = std::function<std::unique_ptr<TScheme>()>;

// The run, on the main thread with the application object already made: builds the top-level
// scheme, calls the form start of its form, runs the message loop until the main form has closed
// (or a termination signal ended it: the main form is then closed the same way, so its close
// handling runs), destroys the scheme (every element in reverse order of
// creation) and returns the loop's code: 0, or 130 / 143 after SIGINT / SIGTERM.
int RunProgram(const TopLevelFactory& buildTopLevel);

// The same life with another middle: the scheme is built and started as by RunProgram, then
// `run` takes the place of the message loop (it drives the run itself and returns the exit
// status); the main form is then closed as if the user had closed it, and the scheme destroyed.
using ProgramDriver = std::function<int(TScheme& root)>;
int RunProgramWith(const TopLevelFactory& buildTopLevel, const ProgramDriver& run);

// The form start of the top-level form, which registers it when it is created (nullptr clears
// it). Without one, RunProgram opens the event gate and runs the start-up list itself.
using FormStartFn = void (*)(void* form);
void SetFormStart(FormStartFn start, void* form);
bool HasFormStart(const void* form);
