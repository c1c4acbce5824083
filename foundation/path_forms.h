// The forms a path may take, read from its text alone (nothing is asked of the file system).
// "/" and "\" both separate, as everywhere in the configuration and the log.
#pragma once

#include "foundation/strings.h"

// True for a full local path ("C:\..." or "C:/...") or a UNC path ("\\server\share...");
// false for relative paths, drive-relative ones ("C:dir") and rooted ones without a drive
// ("\dir"), which all depend on the current folder or drive of the running process.
bool IsAbsolutePath(const WideChar* path);

// True when name, appended to a folder with a separator, stays inside that folder: not empty,
// no drive, no leading separator, no ":" (which would also name an alternate stream) and no
// ".." level.
bool StaysInsideFolder(const WideChar* name);
