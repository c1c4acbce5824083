// Threads of the programs: started at once with the default security and stack size.
#pragma once

#include <cstdint>

#include "system/scoped_handle.h"

typedef uint32_t (*ThreadFunction)(void* argument);

// Owns one thread handle and closes it when destroyed (the thread runs on). Not copyable.
class ThreadHandle {
 public:
  // Closes the handle if one is held.
  void Close() { handle_.Reset(); }
  bool IsOpen() const { return handle_.IsValid(); }

 private:
  friend struct ThreadHandleAccess;
  KernelHandle handle_;
};

// Starts function(argument) on a new thread at normal priority. Returns true with *thread
// holding its handle (replacing one it held); on failure *thread is untouched.
bool StartThread(ThreadFunction function, void* argument, ThreadHandle* thread);

// Waits without limit until the thread has ended. Returns true when it has (false for no
// handle or a failed wait).
bool WaitForThread(const ThreadHandle& thread);

// The calling thread's identifier.
uint32_t CurrentThreadId();

// Lets the calling thread wait ms milliseconds.
void PauseThread(uint32_t ms);
