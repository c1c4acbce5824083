// The exit codes of both programs: the ones Windows deployment tools already read (those of
// Windows Installer), so that a rollout tells a complete run from one that needs a restart, one
// the user cancelled and one that failed. Plain C++17.
#pragma once

enum : int {
  kExitSuccess = 0,            // installed (or uninstalled) completely
  kExitRestartNeeded = 3010,   // done, but a restart finishes it (files left for the restart)
  kExitCancelled = 1602,       // the user ended the run before it did anything
  kExitFatal = 1603,           // a fatal error: environment, engine, markup, a failed action
  kExitAnotherSetup = 1618,    // another setup or uninstall was changing the installed products
  kExitPayloadRefused = 1620,  // the program's own payload is damaged or cut
};

// Returns what code means, in a few words for the support log ("installed completely", ...);
// "unknown exit code" for any other value.
const char* ExitCodeMeaning(int code);
