// Where the component runtime library is looked for: the runtime directory, then the
// environment variable IXA_SHARED_PATH, then the registry value "sharedpath" (under
// HKEY_CURRENT_USER "Software\IXA", else HKEY_CLASSES_ROOT "IXA").
//
// A program that runs with administrator rights must not load what an ordinary user can plant:
// it turns off the places such a user can write (the process environment, which the user's
// saved environment fills; HKEY_CURRENT_USER; HKEY_CLASSES_ROOT, which merges the user's own
// classes over the machine's; and the system's search for a bare name, which takes in the
// current directory and the user's PATH). What stays is the runtime directory and the machine's
// classes (HKEY_LOCAL_MACHINE "Software\Classes\IXA").
#pragma once

#include "foundation/strings.h"

// Turns the places an ordinary user can write on or off for every later search of this
// process. On until a program turns them off.
void SearchUserWritablePlaces(bool search);
// Whether those places are searched.
bool UserWritablePlacesSearched();

// The runtime's path from the registry: true and the text of "sharedpath" from the first of the
// two keys that opens (a value that is missing or not text in that key ends the search); false
// with *path untouched otherwise. With the user-writable places off, only the machine's key
// is read.
bool ReadRegisteredRuntimePath(WideString* path);

// Returns the path to load: runtimeDirectory\ixa.dll when runtimeDirectory is given (not null,
// not empty) and something exists there, so that an engine found there is the only one
// loaded; else IXA_SHARED_PATH when it is set and not empty (and searched); else the registered
// path. An empty string when none of them yields one.
WideString FindRuntimeLibrary(const WideChar* runtimeDirectory);
