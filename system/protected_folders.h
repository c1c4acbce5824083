// The folders of the system and of the user that a removal never touches, as this machine
// names them: the special folders the shell knows (the ones the installer's folder variables
// name among them), the Windows, system and temporary folders, the user's profile and the folder
// of all profiles, each under its long and its short name. The long names are read at once;
// a folder's short name only when a path that is checked could spell it, since asking the
// system for every short name costs more than the rest of the list.
#pragma once

#include "foundation/normalized_path.h"
#include "foundation/removal_rules.h"
#include "foundation/strings.h"

// One protected folder: its long name with its reason, the name as the system gave it, and its
// short name once a checked path needed it.
struct ProtectedPlace {
  ProtectedFolder folder;
  WideString spelling;
  bool shortNameRead;
  NormalizedPath shortName;  // relative (no name) when the system could not give one
};
typedef DynArray<ProtectedPlace, 16> ProtectedPlaces;

// Adds folder (a full path; anything else is left out) with reason to *places.
void AddProtectedPlace(const WideString& folder, const char* reason, ProtectedPlaces* places);

// Adds every folder the system reports to *places, with its reason; a folder the system does
// not know on this machine is left out.
void ReadProtectedFolders(ProtectedPlaces* places);

// Returns why path may not be removed: PathRemovalRefusal's reason, or the reason of the first
// place that path is or holds, each of path's levels written with the place's long or its short
// name at that level; null when path may go. Reads a place's short name on the first path that
// could spell it.
const char* ProtectedPathRefusal(const WideString& path, ProtectedPlaces* places);
