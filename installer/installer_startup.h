// The installer from start to end: payload, temporary engine, script object, folders, the
// install window, then clean-up and the product launch the script asked for.
#pragma once

// Runs the installer on the calling (main) thread. Returns the process exit code: 0 when the
// payload is refused, -1 in every other case. An installation started from the window is
// always waited for before the engine and the payload are released.
int RunInstaller();
