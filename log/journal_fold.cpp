#include "log/journal_fold.h"

#include "log/log_journal.h"
#include "log/log_paths.h"
#include "log/log_schema.h"
#include "system/file_operations.h"
#include "system/file_stream.h"
#include "system/paths.h"

namespace {

// Both files are read without sharing: a run that still holds the log (or its journal) is
// writing them, and its own save folds its journal.
constexpr uint8_t kReadAlone = kStreamRead | kStreamOpenExisting;

}  // namespace

int FoldLogJournal(const WideString& logPath) {
  const WideString journalPath = LogJournalPath(logPath);
  if (journalPath.Length() == 0 || !PathExists(journalPath)) return kFoldNothing;
  FileStream journal;
  if (!journal.Open(journalPath, kReadAlone)) return kFoldBusy;
  FileStream log;
  const bool logThere = PathExists(logPath);
  if (logThere && !log.Open(logPath, kReadAlone)) return kFoldBusy;
  const uint8_t* journalBytes = nullptr;
  uint32_t journalLength = 0;
  if (!journal.MapContent(&journalBytes, &journalLength)) return kFoldBusy;
  // A missing log is an empty one: the first install's journal edits the empty text.
  const uint8_t* logBytes = nullptr;
  uint32_t logLength = 0;
  if (logThere && !log.MapContent(&logBytes, &logLength)) return kFoldBusy;

  LogText folded;
  int32_t applied = 0;
  const int result = ApplyJournal(logBytes, logLength, journalBytes, journalLength, &folded,
                                  &applied);
  if (result == kJournalNoMemory) return kFoldFailed;
  if (result != kJournalApplied || applied == 0) {
    journal.Close();
    return DeleteOneFile(journalPath) ? kFoldStaleRemoved : kFoldBusy;
  }
  WideString temporary(journalPath);
  temporary.Append(kLogTemporaryExtension);
  const bool written = folded.WriteFlushed(temporary);
  log.Close();
  if (!written || !ReplaceLogFile(logPath, temporary)) {
    DeleteOneFile(temporary);
    return kFoldFailed;
  }
  journal.Close();
  // Should the deletion fail, the journal edits a text the log no longer holds: the next fold
  // takes it for stale.
  DeleteOneFile(journalPath);
  return kFoldDone;
}
