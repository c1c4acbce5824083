// Where the uninstall log and its working copy live, and how one replaces the other: the one
// place that names these files for the installer, which writes the log, and the uninstaller,
// which reads it and puts its edited working copy in its place.
#pragma once

#include "foundation/strings.h"

// Return the system directory followed by "\OrreryUninstall.xml" / "\NewOrreryUI.xml", or an
// empty string when the system directory cannot be read.
WideString UninstallLogPath();
WideString LogWorkingCopyPath();

// Returns the name under which a replacement sets the old content of path aside: path followed
// by ".old" ("...\OrreryUninstall.xml.old"); null for a null path.
WideString LogSetAsidePath(const WideString& path);

// Puts a replacement of the log file at path that was cut short back in order (the set-aside
// copy above), then folds a journal left beside it into it (log/journal_fold.h); every opener
// of the log calls it first. Returns RecoverReplacedFile's code, and kRecoverRestoreFailed also
// when a journal could not be folded (the log then lacks records).
int RecoverLogFile(const WideString& path);

// Replaces the log file target by the file replacement (moved, not copied), so that at every
// moment a complete log is on disk; while another program holds the target open (a reader),
// it tries again for up to two seconds. Returns true when target holds the replacement's
// content.
bool ReplaceLogFile(const WideString& target, const WideString& replacement);

// After a failed open or replacement of the log file: when the system's last error says that
// another program holds the file (a sharing violation; for a replacement also access denied,
// which is the NT family's answer) and the steps of two seconds are not used up, waits one
// step (20 ms) and returns true, for the caller to try again with step + 1.
bool WaitedForLogReader(int step, bool replacing);
