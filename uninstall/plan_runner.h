// The executing run of the uninstaller: reads the removal plan, deletes it, carries out its
// commands, puts the edited working copy in place of the uninstall log and reports.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/exit_codes.h"
#include "foundation/strings.h"

// tokens is the split command line; tokens[1] names the plan file, which must be planPath (null:
// the system directory's "\UIActions.txt") once both are resolved to full paths; any other
// file is left untouched, and so is everything else. A plan that cannot be opened (existing
// file, no sharing) or does not start with FF FE changes nothing and shows nothing either.
// Otherwise the plan file is deleted and its commands run. A plan that names its packages
// ("package" lines) then has their removal applied to logPath as it is now, keeping the records
// of the items that stayed (UpdateLogAfterPlan; needs the engine's XML document), and the
// working copy is deleted; a plan without them, or a log that cannot be updated, has
// workingCopyPath replace logPath (null paths: the system directory's "\NewOrreryUI.xml" and
// "\OrreryUninstall.xml"). A message
// box with the caption "Complete" says "Uninstall successful." or names the items that could
// not be removed (a failed log replacement among them). Every item is a support log record.
// Returns kExitSuccess when everything went; kExitRestartNeeded when the rest went but some
// items are left for the next restart (the running uninstaller's own file); kExitFatal when an
// item was not removed (it failed, or it is protected and was refused), a plan line could not
// be read, or there was no plan to run. Protected items: uninstall/guarded_plan_effects.h.
int ExecutePlan(const StringList& tokens, const WideString& logPath = WideString(),
                const WideString& workingCopyPath = WideString(),
                const WideString& planPath = WideString());
