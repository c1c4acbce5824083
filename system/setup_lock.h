// The lock that every program holds while it changes the machine-wide uninstall log: a named
// mutex, in the global namespace on the NT family (so that sessions and users share it) and
// plainly named on the 9x family. A program that ends without releasing it leaves it abandoned,
// which the next one takes like a free lock: the log's own recovery deals with the rest.
#pragma once

#include <cstdint>

#include "system/scoped_handle.h"

class SetupLock {
 public:
  SetupLock() = default;
  ~SetupLock() { Release(); }
  SetupLock(const SetupLock&) = delete;
  SetupLock& operator=(const SetupLock&) = delete;

  // Waits up to waitMs milliseconds for the lock; true once this thread holds it (also when it
  // already did). A mutex that cannot be made or opened counts as held by someone else.
  bool Acquire(uint32_t waitMs);
  // Lets the next program in; only the thread that acquired the lock may release it.
  void Release();
  bool Held() const { return held_; }

 private:
  KernelHandle mutex_;
  bool held_ = false;
};
