#include "system/media_runtime.h"

#include "system/library.h"
#include "system/system_library.h"

bool MediaRuntimeAvailable() {
  void* module = OpenSystemLibrary(u"wmvcore.dll");
  if (!module) return false;
  const bool found = FindLibraryExport(module, "WMCreateReader") != nullptr;
  CloseLibrary(module);
  return found;
}
