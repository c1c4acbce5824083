// Removing the running program's own file, which cannot be deleted while it runs, at the next
// start of the system.
#pragma once

#include "foundation/strings.h"

// Results of ScheduleRunningProgramRemoval.
enum : int {
  kScheduledFileAndDirectory = 1,  // the file and then its directory (if empty by then) go
  kScheduledFileOnly = 2,          // the file goes; its directory stays
  kScheduleFailed = -1,            // nothing is scheduled; the file is where it was
};

// Schedules the deletion of the file at path at the next restart.
// NT family: the file is first renamed to a unique name in its directory, so that a program
// installed at the same path before the restart is kept; then the renamed file, and after it
// the directory, are handed to the session manager (a move with the delay-until-reboot flag,
// kept in "PendingFileRenameOperations"). When no rename is possible the file is scheduled
// under its own name.
// 9x family: a "NUL=" entry in the Windows directory's wininit.ini, which deletes files only,
// and for the directory an entry of the machine's RunOnce key that removes it once Windows has
// started (system/restart_folder_removal.h).
// Returns one of the codes above. *scheduledFile receives the path that will be deleted and, for
// kScheduledFileAndDirectory, *scheduledDirectory the directory; on kScheduleFailed both are
// untouched.
int ScheduleRunningProgramRemoval(const WideString& path, WideString* scheduledFile,
                                  WideString* scheduledDirectory);
