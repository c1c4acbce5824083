#include "system/thread.h"

#include <windows.h>

namespace {

struct StartRecord {
  ThreadFunction function;
  void* argument;
};

DWORD WINAPI ThreadEntry(void* parameter) {
  StartRecord* start = static_cast<StartRecord*>(parameter);
  const StartRecord copy = *start;
  delete start;
  return copy.function(copy.argument);
}

}  // namespace

// The handle inside a ThreadHandle, for the functions of this file only.
struct ThreadHandleAccess {
  static KernelHandle& Of(ThreadHandle& thread) { return thread.handle_; }
  static const KernelHandle& Of(const ThreadHandle& thread) { return thread.handle_; }
};

bool StartThread(ThreadFunction function, void* argument, ThreadHandle* thread) {
  StartRecord* start = new StartRecord{function, argument};
  DWORD id = 0;
  HANDLE created = CreateThread(nullptr, 0, ThreadEntry, start, 0, &id);
  if (!created) {
    delete start;
    return false;
  }
  SetThreadPriority(created, THREAD_PRIORITY_NORMAL);
  ThreadHandleAccess::Of(*thread).Reset(created);
  return true;
}

bool WaitForThread(const ThreadHandle& thread) {
  const HANDLE handle = ThreadHandleAccess::Of(thread).Get();
  return handle && WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0;
}

uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

void PauseThread(uint32_t ms) { Sleep(ms); }
