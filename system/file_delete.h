// Deleting one file through the narrow system interface on every platform, for the package
// "delete" actions whose paths are narrow text.
#pragma once

#include "foundation/strings.h"

// Returns true when the file was deleted; false when it is missing, in use, read-only or a
// directory (nothing changes).
bool DeleteFileNarrow(const NarrowString& path);
