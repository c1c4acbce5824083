// The file-system system calls of system/, each behind one helper: the wide string overloads
// choose the wide or the narrow interface by IsWidePlatform, the narrow overloads call the narrow
// interface directly. Internal to system/ (it brings in windows.h).
#pragma once

#include <windows.h>

#include "foundation/strings.h"

// Returns the new handle, or INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileByPlatform(const WideString& path, DWORD access, DWORD share, DWORD disposition,
                            DWORD flags);
HANDLE CreateFileByPlatform(const NarrowString& path, DWORD access, DWORD share, DWORD disposition,
                            DWORD flags);

// Returns the path's attributes, or INVALID_FILE_ATTRIBUTES when they cannot be read.
DWORD PathAttributes(const WideString& path);
DWORD PathAttributes(const NarrowString& path);

// Each returns true when the system call succeeded.
bool MakeDirectory(const WideString& path);
bool MakeDirectory(const NarrowString& path);
bool RemoveFile(const WideString& path);
bool RemoveFile(const NarrowString& path);
bool RemoveEmptyDirectory(const WideString& path);
bool RemoveEmptyDirectory(const NarrowString& path);

// Returns true with *directory set to the current directory; on failure *directory is untouched.
bool ReadCurrentDirectory(WideString* directory);
// Returns true when the current directory was changed.
bool ChangeCurrentDirectory(const WideString& directory);

// A directory search; remembers which interface started it.
struct DirectorySearch {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool wide = false;
};

// Start: returns true with the first entry's name and attributes; false when the search cannot
// start (outputs untouched). Continue: the next entry, false at the end. End closes the search.
bool StartSearch(DirectorySearch* search, const WideString& pattern, WideString* name,
                 DWORD* attributes);
bool StartSearch(DirectorySearch* search, const NarrowString& pattern, NarrowString* name,
                 DWORD* attributes);
bool ContinueSearch(DirectorySearch* search, WideString* name, DWORD* attributes);
bool ContinueSearch(DirectorySearch* search, NarrowString* name, DWORD* attributes);
void EndSearch(DirectorySearch* search);
