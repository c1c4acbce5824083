#include "system/file_removal.h"

#include <windows.h>

#include "system/file_system_calls.h"
#include "system/platform.h"
#include "system/win_text.h"

bool DeleteOneFile(const WideString& path) { return path.Length() != 0 && RemoveFile(path); }

bool RemoveDirectoryIfEmpty(const WideString& path) {
  return path.Length() != 0 && RemoveEmptyDirectory(path);
}

bool RenameFileTo(const WideString& from, const WideString& to) {
  if (IsWidePlatform()) return MoveFileW(WideArg(from), WideArg(to)) != 0;
  return MoveFileA(NarrowArg(NarrowCopy(from)), NarrowArg(NarrowCopy(to))) != 0;
}
