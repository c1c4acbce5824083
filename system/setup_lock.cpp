#include "system/setup_lock.h"

#include <windows.h>

#include "system/platform.h"

namespace {

void* OpenLockMutex() {
  if (IsWidePlatform()) return CreateMutexW(nullptr, FALSE, L"Global\\OrreryUninstallLog");
  // The 9x family has one namespace, and a backslash is no part of a mutex name there.
  return CreateMutexA(nullptr, FALSE, "OrreryUninstallLog");
}

}  // namespace

bool SetupLock::Acquire(uint32_t waitMs) {
  if (held_) return true;
  if (!mutex_.IsValid()) mutex_.Reset(OpenLockMutex());
  if (!mutex_.IsValid()) return false;
  const DWORD waited = WaitForSingleObject(mutex_.Get(), waitMs);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  return held_;
}

void SetupLock::Release() {
  if (!held_) return;
  ReleaseMutex(mutex_.Get());
  held_ = false;
}
