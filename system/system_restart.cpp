#include "system/system_restart.h"

#include <windows.h>

namespace {

// A planned restart for an application's installation.
constexpr DWORD kRestartReason = SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_APPLICATION |
                                 SHTDN_REASON_MINOR_INSTALLATION;
static_assert(kRestartReason == 0x80040002, "planned; application; installation");

bool OpenToken(void** token) {
  HANDLE handle = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &handle))
    return false;
  *token = handle;
  return true;
}

uint32_t EnableShutdownPrivilege(void* token) {
  TOKEN_PRIVILEGES privileges;
  ZeroMemory(&privileges, sizeof privileges);
  if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_NO_SUCH_PRIVILEGE;
  }
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  SetLastError(0);
  // Success leaves ERROR_NOT_ALL_ASSIGNED when the token does not hold the privilege.
  const BOOL adjusted = AdjustTokenPrivileges(static_cast<HANDLE>(token), FALSE, &privileges, 0,
                                              nullptr, nullptr);
  const DWORD error = GetLastError();
  if (!adjusted && error == 0) return ERROR_ACCESS_DENIED;
  return error;
}

bool RequestRestart() { return ExitWindowsEx(EWX_REBOOT, kRestartReason) != 0; }

void CloseToken(void* token) { CloseHandle(static_cast<HANDLE>(token)); }

RestartCalls g_calls = {&OpenToken, &EnableShutdownPrivilege, &RequestRestart, &CloseToken};

}  // namespace

RestartCalls SystemRestartCalls() {
  return {&OpenToken, &EnableShutdownPrivilege, &RequestRestart, &CloseToken};
}

RestartCalls SetRestartCalls(const RestartCalls& calls) {
  const RestartCalls previous = g_calls;
  g_calls = calls;
  return previous;
}

bool RestartSystem() {
  void* token = nullptr;
  if (!g_calls.openToken(&token)) return false;
  // The token is closed on every path: after a refusal the program goes on running.
  bool restarting = g_calls.enableShutdownPrivilege(token) == 0 && g_calls.requestRestart();
  g_calls.closeToken(token);
  return restarting;
}
