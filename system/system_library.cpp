#include "system/system_library.h"

#include "system/library.h"
#include "system/paths.h"
#include "system/special_folders.h"

void* OpenSystemLibrary(const WideChar* name) {
  WideString directory;
  if (!name || !ReadSystemDirectory(&directory)) return nullptr;
  return OpenLibrary(JoinPath(directory, WideString(name)));
}
