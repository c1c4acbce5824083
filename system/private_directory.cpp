#include "system/private_directory.h"

#include <windows.h>

#include "system/library.h"
#include "system/paths.h"
#include "system/platform.h"
#include "system/random_bytes.h"
#include "system/scoped_handle.h"
#include "system/win_text.h"

namespace {

// The security calls, found at run time: the 9x family's advapi32 lacks most of them.
struct SecurityCalls {
  BOOL(WINAPI* getTokenInformation)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
  BOOL(WINAPI* allocateSid)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD, DWORD,
                            DWORD, DWORD, DWORD, PSID*);
  PVOID(WINAPI* freeSid)(PSID);
  DWORD(WINAPI* lengthSid)(PSID);
  BOOL(WINAPI* initializeAcl)(PACL, DWORD, DWORD);
  BOOL(WINAPI* addAllowedAce)(PACL, DWORD, DWORD, DWORD, PSID);
  BOOL(WINAPI* initializeDescriptor)(PSECURITY_DESCRIPTOR, DWORD);
  BOOL(WINAPI* setDacl)(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL);
  BOOL(WINAPI* setControl)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL,
                           SECURITY_DESCRIPTOR_CONTROL);
  BOOL(WINAPI* makeSelfRelative)(PSECURITY_DESCRIPTOR, PSECURITY_DESCRIPTOR, LPDWORD);

  template <typename Function>
  static bool Find(Function* function, const char* name) {
    *function = reinterpret_cast<Function>(FindLoadedSystemExport("advapi32.dll", name));
    return *function != nullptr;
  }
  bool Load() {
    return Find(&getTokenInformation, "GetTokenInformation") &&
           Find(&allocateSid, "AllocateAndInitializeSid") && Find(&freeSid, "FreeSid") &&
           Find(&lengthSid, "GetLengthSid") && Find(&initializeAcl, "InitializeAcl") &&
           Find(&addAllowedAce, "AddAccessAllowedAceEx") &&
           Find(&initializeDescriptor, "InitializeSecurityDescriptor") &&
           Find(&setDacl, "SetSecurityDescriptorDacl") &&
           Find(&setControl, "SetSecurityDescriptorControl") &&
           Find(&makeSelfRelative, "MakeSelfRelativeSD");
  }
};

// The process user's token record (a TOKEN_USER), in a buffer the caller frees; null on failure.
TOKEN_USER* ReadTokenUser(const SecurityCalls& calls) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return nullptr;
  const KernelHandle token(opened);
  DWORD size = 0;
  calls.getTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return nullptr;
  TOKEN_USER* user = static_cast<TOKEN_USER*>(HeapAlloc(GetProcessHeap(), 0, size));
  if (user && !calls.getTokenInformation(token.Get(), TokenUser, user, size, &size)) {
    HeapFree(GetProcessHeap(), 0, user);
    return nullptr;
  }
  return user;
}

// What the descriptor points at; freed when it goes.
struct PrivateAccess {
  SecurityCalls calls = {};
  TOKEN_USER* user = nullptr;
  PSID administrators = nullptr;
  ACL* list = nullptr;
  SECURITY_DESCRIPTOR descriptor = {};

  ~PrivateAccess() {
    if (list) HeapFree(GetProcessHeap(), 0, list);
    if (administrators) calls.freeSid(administrators);
    if (user) HeapFree(GetProcessHeap(), 0, user);
  }

  bool Build() {
    if (!calls.Load()) return false;
    user = ReadTokenUser(calls);
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!user || !calls.allocateSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                    0, 0, 0, 0, 0, 0, &administrators))
      return false;
    PSID members[] = {user->User.Sid, administrators};
    DWORD size = sizeof(ACL);
    for (PSID member : members)
      size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + calls.lengthSid(member);
    list = static_cast<ACL*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
    if (!list || !calls.initializeAcl(list, size, ACL_REVISION)) return false;
    const DWORD inherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    for (PSID member : members)
      if (!calls.addAllowedAce(list, ACL_REVISION, inherited, FILE_ALL_ACCESS, member)) return false;
    return calls.initializeDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           calls.setDacl(&descriptor, TRUE, list, FALSE) &&
           calls.setControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
};

}  // namespace

bool BuildPrivateDescriptor(DynArray<uint8_t, 256>* bytes) {
  if (!bytes || !IsWidePlatform()) return false;
  PrivateAccess access;
  if (!access.Build()) return false;
  DWORD size = 0;
  access.calls.makeSelfRelative(&access.descriptor, nullptr, &size);
  if (size == 0) return false;
  DynArray<uint8_t, 256> copy;
  copy.SetSize(static_cast<int32_t>(size), true);
  if (!access.calls.makeSelfRelative(&access.descriptor, &copy[0], &size)) return false;
  *bytes = copy;
  return true;
}

PrivateDirectoryResult CreatePrivateDirectory(const WideString& path) {
  if (path.Length() == 0) return PrivateDirectoryResult::kFailed;
  bool made = false;
  if (IsWidePlatform()) {
    PrivateAccess access;
    if (!access.Build()) return PrivateDirectoryResult::kFailed;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, &access.descriptor, FALSE};
    made = CreateDirectoryW(WideArg(path), &attributes) != 0;
  } else {
    made = CreateDirectoryA(NarrowArg(NarrowCopy(path)), nullptr) != 0;
  }
  if (made) return PrivateDirectoryResult::kCreated;
  // The 9x family may report a name that is taken as "access denied".
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || PathExists(path)) return PrivateDirectoryResult::kExists;
  SetLastError(error);
  return PrivateDirectoryResult::kFailed;
}

bool CreateRandomPrivateDirectory(const WideString& parent, const WideString& prefix,
                                  WideString* directory) {
  // A random name is taken only by a run that got there first or by someone who plants one; a
  // few names more than that end the attempt.
  constexpr int kNameAttempts = 16;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    uint8_t bytes[8] = {};
    FillRandomBytes(bytes, sizeof bytes);
    WideString candidate = parent;
    const uint32_t n = candidate.Length();
    if (n == 0 || (candidate.Data()[n - 1] != u'\\' && candidate.Data()[n - 1] != u'/'))
      candidate.Append(u"\\");
    if (!prefix.IsNull()) candidate.Append(prefix.Data());
    for (uint8_t byte : bytes) candidate.AppendFormat(u"%02x", byte);
    const PrivateDirectoryResult result = CreatePrivateDirectory(candidate);
    if (result == PrivateDirectoryResult::kCreated) {
      *directory = candidate;
      return true;
    }
    if (result == PrivateDirectoryResult::kFailed) return false;
  }
  return false;
}
