// Threads of the programs: started at once with the default security and stack size.
#pragma once

#include <cstdint>

typedef uint32_t (*ThreadFunction)(void* argument);

// Owns one thread handle and closes it when destroyed. Not copyable.
struct ThreadHandle {
  void* handle = nullptr;
  uint32_t id = 0;

  ThreadHandle() = default;
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  ~ThreadHandle() { Close(); }

  // Closes the handle if one is held (the thread runs on).
  void Close();
  bool IsOpen() const { return handle != nullptr; }
};

// Starts function(argument) on a new thread at normal priority. Returns true with *thread
// holding its handle and identifier; on failure *thread is untouched.
bool StartThread(ThreadFunction function, void* argument, ThreadHandle* thread);

// Waits without limit until the thread has ended. Returns true when it has (false for no
// handle or a failed wait).
bool WaitForThread(const ThreadHandle& thread);

// The calling thread's identifier.
uint32_t CurrentThreadId();
