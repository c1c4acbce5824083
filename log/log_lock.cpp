#include "log/log_lock.h"

#include "system/message_box.h"

namespace {

// A short wait before the box, so that a program that is just finishing is not announced.
constexpr uint32_t kFirstWaitMs = 2000;
uint32_t gQuietWaitMs = kQuietLockWaitMs;

}  // namespace

uint32_t SetQuietLockWaitLimit(uint32_t limitMs) {
  const uint32_t previous = gQuietWaitMs;
  gQuietWaitMs = limitMs;
  return previous;
}

bool WaitForLogLock(SetupLock* lock, const WideString& caption) {
  if (lock->Acquire(QuietBoxes() ? gQuietWaitMs : kFirstWaitMs)) return true;
  if (QuietBoxes()) return false;
  while (ShowMessageBox(caption, WideString(kAnotherSetupText), kBoxRetryCancel | kBoxIconWarning,
                        kAnswerCancel) == kAnswerRetry) {
    if (lock->Acquire(kFirstWaitMs)) return true;
  }
  return false;
}
