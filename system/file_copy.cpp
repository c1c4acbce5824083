#include "system/file_copy.h"

#include <windows.h>

#include "system/platform.h"
#include "system/win_text.h"

bool CopyFileReplacing(const WideString& source, const WideString& target) {
  if (source.Length() == 0 || target.Length() == 0) return false;
  if (IsWidePlatform()) return CopyFileW(WideArg(source), WideArg(target), FALSE) != 0;
  return CopyFileA(NarrowArg(NarrowCopy(source)), NarrowArg(NarrowCopy(target)), FALSE) != 0;
}
