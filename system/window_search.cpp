#include "system/window_search.h"

#include <windows.h>

bool FindOpenWindow(const NarrowString& windowClass, const NarrowString& title) {
  return FindWindowA(windowClass.Data(), title.Data()) != nullptr;
}
