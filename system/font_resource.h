// Adding a font file to the system's font table, so that programs can use an installed font
// without a restart.
#pragma once

#include "foundation/strings.h"

// Adds the fonts of the file at path (wide or narrow system call by platform). Returns true
// when the system added at least one font; false for a missing or unreadable file (nothing is
// added).
bool AddFontResourceFile(const WideString& path);
