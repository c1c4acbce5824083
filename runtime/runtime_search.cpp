#include "runtime/runtime_search.h"

#include <atomic>

#include "system/environment.h"
#include "system/paths.h"
#include "system/registry_key.h"

namespace {

std::atomic<bool> gUserWritablePlacesSearched{true};

}  // namespace

void SearchUserWritablePlaces(bool search) { gUserWritablePlacesSearched = search; }

bool UserWritablePlacesSearched() { return gUserWritablePlacesSearched; }

bool ReadRegisteredRuntimePath(WideString* path) {
  if (!path) return false;
  RegistryKey key;
  const RegistryAccess read = RegistryAccess::kRead;
  if (UserWritablePlacesSearched()) {
    if (key.Open(RegistryRoot::kCurrentUser, WideString(u"Software\\IXA"), read) != 0 &&
        key.Open(RegistryRoot::kClassesRoot, WideString(u"IXA"), read) != 0) {
      return false;
    }
  } else if (key.Open(RegistryRoot::kLocalMachine, WideString(u"Software\\Classes\\IXA"), read) !=
             0) {
    return false;
  }
  return key.ReadText(WideString(u"sharedpath"), path) == 0;
}

WideString FindRuntimeLibrary(const WideChar* runtimeDirectory) {
  if (runtimeDirectory && *runtimeDirectory) {
    WideString candidate = JoinPath(WideString(runtimeDirectory), WideString(u"ixa.dll"));
    if (PathExists(candidate)) return candidate;
  }
  WideString path;
  if (UserWritablePlacesSearched() && GetEnvironmentText(u"IXA_SHARED_PATH", &path)) return path;
  if (ReadRegisteredRuntimePath(&path)) return path;
  return WideString(u"");
}
