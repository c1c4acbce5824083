// Restarting the computer at the user's word, after an installation left work for the next
// start of the system.
#pragma once

#include <cstdint>

// The system calls of a restart. Tests replace them, since a real request ends the session.
struct RestartCalls {
  // Opens the process's token for adjusting privileges and querying; true with *token set.
  bool (*openToken)(void** token);
  // Enables the shutdown privilege in the token. Returns 0, or the error the system reports
  // after the adjustment (ERROR_NOT_ALL_ASSIGNED when the privilege is not held).
  uint32_t (*enableShutdownPrivilege)(void* token);
  // Asks the system to restart (a planned restart for an installation); true when accepted.
  bool (*requestRestart)();
  void (*closeToken)(void* token);
};

// Returns the system's calls.
RestartCalls SystemRestartCalls();
// Makes calls the ones RestartSystem uses (process-wide); returns the calls it replaces.
RestartCalls SetRestartCalls(const RestartCalls& calls);

// Returns true when the restart was requested and accepted; the system then ends every
// program, this one included. False when the token cannot be opened (always so on the Windows
// 9x family, which has no tokens), when the privilege cannot be enabled, or when the request
// is refused; the computer keeps running and no message is shown.
bool RestartSystem();
