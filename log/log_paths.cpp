#include "log/log_paths.h"

#include "log/journal_fold.h"
#include "log/log_schema.h"
#include "system/file_replace.h"
#include "system/special_folders.h"

namespace {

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
  return ReplaceFileSafely(target, replacement, LogSetAsidePath(target));
}
