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

void ThreadHandle::Close() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
  id = 0;
}

bool StartThread(ThreadFunction function, void* argument, ThreadHandle* thread) {
  StartRecord* start = new StartRecord{function, argument};
  DWORD id = 0;
  HANDLE created = CreateThread(nullptr, 0, ThreadEntry, start, 0, &id);
  if (!created) {
    delete start;
    return false;
  }
  SetThreadPriority(created, THREAD_PRIORITY_NORMAL);
  thread->Close();
  thread->handle = created;
  thread->id = id;
  return true;
}

bool WaitForThread(const ThreadHandle& thread) {
  return thread.handle && WaitForSingleObject(thread.handle, INFINITE) == WAIT_OBJECT_0;
}

uint32_t CurrentThreadId() { return GetCurrentThreadId(); }
