#pragma once
#include <string>
#include <vector>

#include "runtime/program.h"

// The program from its command line on, run on the main thread with the application object made:
// the information request shows its box and ends with 0 without building anything (130 or 143
// when SIGINT or SIGTERM closed the box); anything else
// runs the program (RunProgram) and returns its exit status. The arguments are the ones the user
// gave, copied before the application object took its own options out of argv.
int ProgramMain(const std::vector<std::string>& arguments, const TopLevelFactory& buildTopLevel);
