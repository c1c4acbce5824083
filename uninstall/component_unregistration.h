// Unregistering a component library from the engine's component runtime, the counterpart of
// the installer's registration of a "file" with "ixareg".
#pragma once

#include "foundation/dyn_array.h"
#include "foundation/strings.h"

// Asks the runtime object to unregister the component file at path. directory is the component
// directory the install registered it into (null or empty: the log names none); given one, the
// runtime is asked with the registration's own mode and directory, so that it finds the record
// there too. Returns true when the runtime reports success; false when no runtime object can be
// made or the runtime refuses (also when it finds no record: the registration is then somewhere
// the uninstaller cannot see, not gone).
bool UnregisterComponent(const WideString& path, const WideString& directory = WideString());

// Unregisters paths[i], registered into directories[i], in order, and appends to *failed the
// paths the runtime did not unregister, each with a support log record.
void UnregisterComponents(const StringList& paths, const StringList& directories,
                          StringList* failed);
