#include "engine/ixa/file_replace.h"

#include <windows.h>

#include "system/file_system_calls.h"
#include "system/win_text.h"

bool ReplaceFileWith(const WideString& target, const WideString& source) {
  if (MoveFileExW(WideArg(source), WideArg(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // The 9x family has no replacing move (nor wide file calls): delete, then move by name.
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
  const NarrowString narrowTarget = NarrowCopy(target);
  RemoveFile(narrowTarget);
  return MoveFileA(NarrowArg(NarrowCopy(source)), NarrowArg(narrowTarget)) != 0;
}
