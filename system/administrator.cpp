#include "system/administrator.h"

#include <windows.h>

#include "system/library.h"
#include "system/platform.h"

namespace {

typedef BOOL(WINAPI* CheckMembership)(HANDLE, PSID, PBOOL);
typedef BOOL(WINAPI* AllocateSid)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD,
                                  DWORD, DWORD, DWORD, DWORD, PSID*);
typedef PVOID(WINAPI* ReleaseSid)(PSID);

}  // namespace

bool RunsWithAdministratorRights() {
  if (!IsWidePlatform()) return true;
  const CheckMembership check = reinterpret_cast<CheckMembership>(
      FindLoadedSystemExport("advapi32.dll", "CheckTokenMembership"));
  const AllocateSid allocate = reinterpret_cast<AllocateSid>(
      FindLoadedSystemExport("advapi32.dll", "AllocateAndInitializeSid"));
  const ReleaseSid release =
      reinterpret_cast<ReleaseSid>(FindLoadedSystemExport("advapi32.dll", "FreeSid"));
  if (!check || !allocate || !release) return true;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!allocate(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                &administrators))
    return true;
  BOOL member = FALSE;
  const bool asked = check(nullptr, administrators, &member) != 0;
  release(administrators);
  return !asked || member != 0;
}
