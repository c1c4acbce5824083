// Carrying out one package of the install configuration: its actions kind by kind, its
// included packages and its chosen sub-packages, with every change recorded in the uninstall
// log. Runs on the install worker thread only.
#pragma once

#include "installer/execution_context.h"

// Executes context.package in the fixed order of kinds: "include", "delete", "mkdir",
// "runprocess", "file", "font", then the shortcut and registry kinds, then the sub-packages.
// A top-level call (nested false) opens the uninstall log for the package first and saves it
// at the end, or with context.runLog goes on in the run's log (opened by the first package)
// and checkpoints it at the end; without a log every action still runs and nothing is
// recorded. Failing actions do not stop the package. No result.
void ExecutePackage(const ExecutionContext& context);

// Saves and releases a run's log (ExecutionContext::runLog) after its last package; reports a
// failed save as a package's save is reported. Safe for a log that was never opened.
void EndRunLog(UninstallLog* log);
