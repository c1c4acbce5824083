// The system key behind each registry root; used only inside system/ (it needs windows.h).
#pragma once

#include <windows.h>

#include "system/registry_read.h"

// The predefined key of root, or null for a value outside the enumeration.
inline HKEY RegistryRootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::kCurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::kUsers: return HKEY_USERS;
    case RegistryRoot::kLocalMachine: return HKEY_LOCAL_MACHINE;
  }
  return nullptr;
}
