// What a removal never touches, by the rules that need no system: paths that name no place of
// their own (empty, relative), roots (a drive, a share, a device), and the registry's roots
// with the keys just below them that every program shares. Each rule carries its reason, for
// the support log. The folders that only the system can name are in system/protected_folders.h.
// Plain C++17.
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/normalized_path.h"
#include "foundation/registry_roots.h"
#include "foundation/strings.h"

// Returns why path may not be removed (deleted, emptied, or removed as a directory), or null
// when these rules allow it.
const char* PathRemovalRefusal(const NormalizedPath& path);

// Returns why root\key may not be removed with its subkeys (wholeKey), or null when allowed.
// A value may be deleted or restored in any key (!wholeKey), the root itself included: a value
// written directly under a root goes, the root stays. Letter case
// does not count; runs of "\" and one in front or at the end are ignored; "/" is part of a name,
// as it is in the registry.
const char* RegistryRemovalRefusal(RegistryRoot root, const WideString& key, bool wholeKey);

// A folder of the system or of the user that a removal never touches, nor any folder that holds
// it, with the reason for the support log.
struct ProtectedFolder {
  NormalizedPath path;
  const char* reason;
};
typedef DynArray<ProtectedFolder, 16> ProtectedFolderList;

// Adds folder (a full path; anything else is left out) to *folders with reason.
void AddProtectedFolder(const WideString& folder, const char* reason, ProtectedFolderList* folders);

// Returns why path may not be removed: PathRemovalRefusal's reason, or the reason of the first
// folder of folders that path is or holds; null when path may go.
const char* RemovalRefusal(const WideString& path, const ProtectedFolderList& folders);
