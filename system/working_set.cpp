#include "system/working_set.h"

#include <windows.h>

bool TrimWorkingSet() {
  return SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1),
                                  static_cast<SIZE_T>(-1)) != 0;
}
