// The uninstaller from start to end. A command line of more than one token is the executing
// run, which carries out the plan without the engine; otherwise the interactive run binds the
// engine installed beside the executable, runs the window "uninstall" and, when the window's
// script began the uninstall, starts the executing run.
#pragma once

#include "foundation/strings.h"

// Returns the process exit code: ExecutePlan's (0) for the executing run; 0 when the engine
// cannot be bound (nothing is shown); -1 after every interactive run that bound it.
int RunUninstaller(const WideString& commandLine);
