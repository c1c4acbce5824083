#include "log/log_paths.h"

#include "log/journal_fold.h"
#include "log/log_schema.h"
#include "system/file_replace.h"
#include "system/last_error.h"
#include "system/special_folders.h"
#include "system/thread.h"

namespace {

// A program that only reads the log (a setup starting up looks for an earlier installation)
// holds it for a moment; an open for an edit or a replacement waits up to two seconds for it.
constexpr uint32_t kReaderWaitStepMs = 20;
constexpr int kReaderWaitSteps = 100;
constexpr uint32_t kAccessDenied = 5;        // ERROR_ACCESS_DENIED
constexpr uint32_t kSharingViolation = 32;   // ERROR_SHARING_VIOLATION

WideString InSystemDirectory(const WideChar* name) {
  WideString directory;
  if (!ReadSystemDirectory(&directory)) return WideString(u"");
  directory.Append(name);
  return directory;
}

}  // namespace

WideString UninstallLogPath() { return InSystemDirectory(kLogFileName); }

WideString LogWorkingCopyPath() { return InSystemDirectory(kWorkingCopyFileName); }

WideString LogSetAsidePath(const WideString& path) {
  if (path.IsNull()) return WideString();
  WideString aside(path);
  aside.Append(kLogSetAsideSuffix);
  return aside;
}

int RecoverLogFile(const WideString& path) {
  const int recovered = RecoverReplacedFile(path, LogSetAsidePath(path));
  if (recovered == kRecoverRestoreFailed) return recovered;
  // A journal that cannot be folded holds records the log lacks: reading the log without them
  // (and an uninstall putting its edit of it in place) would lose them.
  if (FoldLogJournal(path) == kFoldFailed) return kRecoverRestoreFailed;
  return recovered;
}

bool ReplaceLogFile(const WideString& target, const WideString& replacement) {
  // The system refuses to replace a file a reader holds open: the replacement waits for it.
  for (int step = 0;; ++step) {
    if (ReplaceFileSafely(target, replacement, LogSetAsidePath(target))) return true;
    if (!WaitedForLogReader(step, true)) return false;
  }
}

bool WaitedForLogReader(int step, bool replacing) {
  const uint32_t error = LastSystemError();
  const bool held = error == kSharingViolation || (replacing && error == kAccessDenied);
  if (!held || step >= kReaderWaitSteps) return false;
  PauseThread(kReaderWaitStepMs);
  return true;
}
