// The command line of the uninstaller's executing run: set by BeginUninstall, started by the
// interactive run once the engine is unloaded.
#pragma once

#include "foundation/strings.h"

// The process-wide command line: null until BeginUninstall sets it to the quoted running
// program and the quoted plan path.
WideString& RelaunchCommandLine();

// Starts the executing run when the command line is set (not empty) and does not wait for it.
// Returns true when a process was started; false when there is nothing to start or the start
// failed (the plan file then stays in place).
bool StartRelaunch();
