// The folders of the system and of the user that a removal never touches, as this machine
// names them: the special folders the shell knows (the ones the installer's folder variables
// name among them), the Windows, system and temporary folders, the user's profile and the folder
// of all profiles, each under its long and its short name.
#pragma once

#include "foundation/removal_rules.h"

// Adds every folder the system reports to *folders, with its reason; a folder the system does
// not know on this machine is left out.
void ReadProtectedFolders(ProtectedFolderList* folders);
