// A re-entrant lock: the thread that holds it may enter it again (each Enter needs its Leave).
#pragma once

// Owns one system critical section. Not copyable.
class CriticalSection {
 public:
  CriticalSection();
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Waits until the calling thread holds the lock; at once when it already holds it.
  void Enter();
  void Leave();

 private:
  // Room for the system's CRITICAL_SECTION (24 bytes on 32-bit, 40 on 64-bit), so that this
  // header needs no system header.
  alignas(8) unsigned char storage_[48];
};

// Holds a CriticalSection for one scope.
class LockHolder {
 public:
  explicit LockHolder(CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~LockHolder() { lock_.Leave(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  CriticalSection& lock_;
};
