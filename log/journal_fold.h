// Folding the journal that a run ended early left beside the uninstall log into the log.
#pragma once

#include "foundation/strings.h"

// Results of FoldLogJournal.
enum : int {
  kFoldNothing = 0,        // no journal beside the log
  kFoldDone = 1,           // the journal's entries are in the log and the journal is gone
  kFoldStaleRemoved = 2,   // the journal held nothing for this log and is deleted
  kFoldBusy = -1,          // the log or the journal is held open by another program: left alone
  kFoldFailed = -2,        // the folded log could not be written (both files left as they were)
};

// Folds the journal beside the log at logPath into the log (written through a temporary file
// that replaces it), then deletes the journal; a journal that edits no text of this log is
// deleted. Every opener of the log calls it, after the recovery of a replacement cut short.
int FoldLogJournal(const WideString& logPath);
