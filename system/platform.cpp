#include "system/platform.h"

#include <windows.h>

static_assert(sizeof(OSVERSIONINFOA) == 148, "the narrow version record");

bool IsWidePlatform() {
  OSVERSIONINFOA version;
  ZeroMemory(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  return version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS;
}
