// Deleting and renaming single files and removing empty directories, for the uninstaller.
// Wide system calls on the NT family, narrow ones (paths converted) on the 9x family.
#pragma once

#include "foundation/strings.h"

// Returns true when the file was deleted (a read-only file is not made writable first).
bool DeleteOneFile(const WideString& path);
// Returns true when the directory was empty and is removed.
bool RemoveDirectoryIfEmpty(const WideString& path);
// Renames (moves) a file to a name that must not exist yet. Returns true when it was moved.
bool RenameFileTo(const WideString& from, const WideString& to);
