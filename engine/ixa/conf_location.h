// Where the library configurations live.
#pragma once

#include "foundation/strings.h"

// Returns directory\ixalib.conf (separators at the end of directory are dropped first).
WideString ConfPathIn(const WideString& directory);
// Returns the ixalib.conf in the directory that holds file.
WideString ConfPathBeside(const WideString& file);
// Returns the runtime's own configuration: the one in configurationDirectory when that has
// text, else the file IXA_LIBRARY_PATH names, else the one beside runtimeModule; empty when
// none of them can be determined.
WideString RuntimeConfPath(const WideString& configurationDirectory, void* runtimeModule);
// Returns true with *confPath set to the configuration beside the shared runtime that the
// registry value "sharedpath" names; false (untouched) when no shared runtime is registered.
bool SharedRuntimeConfPath(WideString* confPath);
// Returns path made absolute against the current directory (unchanged when it already is, or
// when the current directory cannot be read).
WideString AbsolutePath(const WideString& path);
// True when both paths name the same file: equal without regard to case, "/" and "\" alike.
bool SamePath(const WideString& a, const WideString& b);
