// The full path of the running executable, read whole however long it is.
#pragma once

#include "foundation/strings.h"

// Returns true with *path set (wide system call on the NT family, narrow one converted on the
// 9x family; the buffer grows until the path fits); on failure *path is untouched.
bool ReadRunningProgramPath(WideString* path);
