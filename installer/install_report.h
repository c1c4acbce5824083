// What one run of the installer did, for its exit code and its support log: the steps of
// start-up and shutdown, and every action of the install worker with its result and, when it
// failed, why. The counts are written by the worker and read by the main thread after the
// worker has ended.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// The reason given for an action whose path does not expand.
constexpr const WideChar* kReasonNotExpanded =
    u"its text names a variable nobody defined, or has a \"$(\" without its \")\"";

// A step of the run that went as it should (or a note about the run).
void ReportStep(const WideString& text);

// A step that failed so that the run cannot complete: the run ends with kExitFatal.
void ReportFatal(const WideString& text);

// An action of a package that was carried out: kind is the configuration's element name
// ("file", "regentry", ...), target what it worked on.
void ReportActionDone(const char* kind, const WideString& target);

// An action that failed: the run ends with kExitFatal. reason says what went wrong; a non-zero
// systemError adds the system's error code and text.
void ReportActionFailed(const char* kind, const WideString& target, const WideString& reason,
                        uint32_t systemError = 0);

// The install worker has carried out everything it was asked for.
void ReportInstallEnded();

// The worker did not get the uninstall log's lock (the user cancelled, or a quiet run's wait ran
// out), so it installed nothing: fatal, and the run ends with kExitAnotherSetup.
void ReportAnotherSetupRunning();
bool AnotherSetupWasRunning();

// True when ReportFatal was called in this run.
bool FatalReported();
// The number of ReportActionFailed calls in this run.
int32_t FailedActions();
// True once ReportInstallEnded was called.
bool InstallEnded();

// Forgets everything reported, for tests.
void ResetInstallReport();
