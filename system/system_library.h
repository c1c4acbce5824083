// Loading a library of the system by its full path in the system directory.
#pragma once

#include "foundation/strings.h"

// Loads the system library called name (such as "wmvcore.dll") from the system directory by
// its full path, never through the search that a bare name would take (which begins beside the
// program, in a downloads folder for an installer). Null with the reason in LastSystemError()
// when it is not there or does not load; null for a null name.
void* OpenSystemLibrary(const WideChar* name);
