// The install directory chosen by the window's script. Process-wide; the script object sets
// it, and a private package whose component directory does not expand falls back to it.
#pragma once

#include "foundation/strings.h"

// Returns the install directory; a null string until one is set.
const WideString& InstallPathValue();

// Replaces the install directory (the string is shared, not copied).
void SetInstallPathValue(const WideString& path);
