// BeginUninstall's work: turns the packages chosen in the uninstall window into the removal
// plan, the edited working copy of the log and the command line of the executing run.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Result of GeneratePlan besides 0.
constexpr int kPlanNotWritten = -3;

// Copies the log to the working copy, walks selectedIds over the copy (WalkSelectedPackages,
// asking "Delete <path> and it's contents?" under "Auralis2 Uninstall", Yes/No with No as the
// default, for each directory made with confirmation), saves the edited copy, writes the plan,
// unregisters the removed components (each where its record says the install registered it;
// one the runtime does not unregister gets an "unregfailed" line at the end of the plan), sets
// *relaunchCommandLine to the quoted running program and the quoted plan path, and asks window (may be null) to close. Null paths: the system
// directory's log, "\NewOrreryUI.xml" and "\UIActions.txt". An empty selection plans nothing
// and leaves the working copy an exact copy of the log.
// Returns 0; or kPlanNotWritten when the log cannot be copied, the copy does not load or lacks
// "UninstallLog", "packages" or "files", the running program's path cannot be read, or the
// copy or the plan cannot be written whole: then no plan file and no working copy is left (a
// working copy from an earlier call neither), nothing is unregistered, *relaunchCommandLine is
// untouched and the window stays open.
int GeneratePlan(const StringList& selectedIds, IWindow* window, WideString* relaunchCommandLine,
                 const WideString& logPath = WideString(),
                 const WideString& workingCopyPath = WideString(),
                 const WideString& planPath = WideString());
