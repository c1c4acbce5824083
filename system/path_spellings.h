// The other spellings of a path that the system knows: its full form (relative parts resolved
// against the current directory) and its short 8.3 form. Wide system calls on the NT family,
// narrow ones otherwise.
#pragma once

#include "foundation/strings.h"

// Returns true with *full set to the full path of path as GetFullPathName forms it (the file
// need not exist); on failure *full is untouched.
bool ReadFullPath(const WideString& path, WideString* full);

// Returns true with *shortPath set to the short form of an existing path (the path itself on a
// file system without short names); on failure *shortPath is untouched.
bool ReadShortPath(const WideString& path, WideString* shortPath);
