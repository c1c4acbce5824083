// Where the component runtime library is looked for: the environment variable IXA_SHARED_PATH,
// then the runtime directory, then the registry value "sharedpath" (under HKEY_CURRENT_USER
// "Software\IXA", else HKEY_CLASSES_ROOT "IXA").
#pragma once

#include "foundation/strings.h"

// The runtime's path from the registry: true and the text of "sharedpath" from the first of the
// two keys that opens (a value that is missing or not text in that key ends the search); false
// with *path untouched otherwise.
bool ReadRegisteredRuntimePath(WideString* path);

// Returns the path to load: IXA_SHARED_PATH when it is set and not empty; else, when
// runtimeDirectory is given (not null, not empty), runtimeDirectory\ixa.dll when something
// exists there; else the registered path. An empty string when none of them yields one.
WideString FindRuntimeLibrary(const WideChar* runtimeDirectory);
