// The system's temporary directory, as the system reports it.
#pragma once

#include "foundation/strings.h"

// Returns true with *path set to the temporary directory (with its trailing "\"): the length is
// asked of the narrow interface, the text is read with the wide interface on the NT family and
// with the narrow one (converted) otherwise. False when the system reports no directory or the
// read fails; *path is then untouched.
bool ReadTempDirectory(WideString* path);
