#include "system/restart_removal.h"

#include <windows.h>

#include "system/file_operations.h"
#include "system/paths.h"
#include "system/platform.h"
#include "system/restart_folder_removal.h"
#include "system/special_folders.h"
#include "system/win_text.h"
#include "system/wininit_removal.h"

namespace {

constexpr int kRenameAttempts = 100;

bool DeleteAtRestart(const WideString& path) {
  return MoveFileExW(WideArg(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// Renames path to path + ".<process>_<n>.remove" with the first n that is free. Returns the
// new path, or a null string when no rename worked.
WideString RenameAside(const WideString& path) {
  const unsigned process = static_cast<unsigned>(GetCurrentProcessId());
  for (int n = 0; n < kRenameAttempts; ++n) {
    const WideString candidate = WideString::Formatted(u"%s.%x_%d.remove", path.Data(), process, n);
    if (MoveWithoutReplacing(path, candidate)) return candidate;
    // Only a name already taken is worth another attempt.
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  return WideString();
}

// The directory of path when it can be removed after path: a real directory, not the current
// one; a null string otherwise.
WideString RemovableParent(const WideString& path) {
  const WideString directory = ParentDirectory(path);
  if (directory.Length() == 0 || directory.Equals(WideString(u"."))) return WideString();
  return directory;
}

int ScheduleOnNt(const WideString& path, WideString* scheduledFile,
                 WideString* scheduledDirectory) {
  const WideString renamed = RenameAside(path);
  const WideString target = renamed.IsNull() ? path : renamed;
  if (!DeleteAtRestart(target)) {
    if (!renamed.IsNull()) MoveWithoutReplacing(renamed, path);
    return kScheduleFailed;
  }
  *scheduledFile = target;
  const WideString directory = RemovableParent(path);
  // The session manager removes a directory only when it is empty by then.
  if (directory.IsNull() || !DeleteAtRestart(directory)) return kScheduledFileOnly;
  *scheduledDirectory = directory;
  return kScheduledFileAndDirectory;
}

}  // namespace

int ScheduleRunningProgramRemoval(const WideString& path, WideString* scheduledFile,
                                  WideString* scheduledDirectory) {
  if (path.Length() == 0) return kScheduleFailed;
  if (IsWidePlatform()) return ScheduleOnNt(path, scheduledFile, scheduledDirectory);
  WideString windows;
  if (!ReadWindowsDirectory(&windows) || !ScheduleWininitRemoval(windows, path))
    return kScheduleFailed;
  *scheduledFile = path;
  // wininit.ini removes no directories; the RunOnce entry does, once the file is gone.
  const WideString directory = RemovableParent(path);
  if (directory.IsNull() || !ScheduleFolderRemovalAtStart(directory)) return kScheduledFileOnly;
  *scheduledDirectory = directory;
  return kScheduledFileAndDirectory;
}
