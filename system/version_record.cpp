#include "system/version_record.h"

#include <windows.h>

namespace {
VersionRecord g_version;
}  // namespace

bool FillProcessVersion() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  VersionRecord record;
  if (GetVersionExA(&info)) {
    record.queried = true;
    record.platformId = info.dwPlatformId;
    record.major = info.dwMajorVersion;
    record.minor = info.dwMinorVersion;
    record.build = info.dwBuildNumber;
  }
  g_version = record;
  return record.queried;
}

const VersionRecord& ProcessVersion() { return g_version; }

void SetProcessVersion(const VersionRecord& record) { g_version = record; }
