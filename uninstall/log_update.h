// The executing run's edit of the uninstall log: the removal that the plan carried out, applied
// to the log as it is once the plan has run, so that records another install added meanwhile
// stay, and the records of the items that could not be removed stay too.
#pragma once

#include "foundation/strings.h"
#include "uninstall/plan_commands.h"

// Results of UpdateLogAfterPlan besides 0.
enum : int {
  kLogUpdateNotLoaded = -1,  // no engine document, or the log is missing, locked or unreadable
  kLogUpdateNotSaved = -2,   // the edited log could not be written or put in place
};

// Loads the log at logPath (after recovering a replacement cut short) without sharing, walks
// outcome.packages over it as the plan's walk did (WalkSelectedPackages), keeping the records
// of the items in outcome.stayed, and saves it the way the installer saves the log (a complete
// temporary file that replaces it). *kept (may be null) receives the number of packages left
// in the log with records that stayed. Returns 0, or a code above with the log unchanged.
int UpdateLogAfterPlan(const WideString& logPath, const PlanOutcome& outcome, int32_t* kept);
