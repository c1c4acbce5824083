// Loading libraries at run time and looking up their exports. Module handles are opaque here so
// that callers need no system headers.
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "system/last_error.h"

// Loads the library at path (wide system call on the NT family, narrow one in the system's code
// page on the 9x family; the system's search and default extension apply to a bare name).
// Returns the module handle, or null with the reason in LastSystemError().
void* OpenLibrary(const WideString& path);

// The address of the export called name, or null when module is null or has no such export.
void* FindLibraryExport(void* module, const char* name);

// Frees a module handle. Returns true when the system reports success; false for null.
bool CloseLibrary(void* module);

// The address of the export called name of a system library that the process has loaded
// already (kernel32.dll, advapi32.dll, ...), for functions that older systems lack. Null when
// the library is not loaded or has no such export.
void* FindLoadedSystemExport(const char* library, const char* name);

// Takes the current directory out of the search for every library the process loads from now
// on: SetDefaultDllDirectories with the default directories where the system has it (then no
// PATH either), and SetDllDirectory with an empty name where that exists. Both are found at
// run time; Windows 98 and 2000 have neither. Returns true when one of them took effect.
bool RemoveCurrentDirectoryFromLibrarySearch();

// Adds directory, which the caller trusts, to the search for libraries loaded by a bare name
// and for the libraries that a library imports: AddDllDirectory where the default directories
// are in force, and SetDllDirectory with the directory (in the place the current directory
// had), each found at run time. Returns true when one of them took effect; on Windows 98 and
// 2000 neither exists and the search stays as it is.
bool AddTrustedLibraryDirectory(const WideString& directory);
