// The runtime's process-wide state: its configuration directory, its own library
// configuration as last read, and the component libraries the factory has loaded (kept until
// shutdown, since their objects may still be alive).
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/component_library.h"
#include "runtime/engine_interfaces.h"
#include "system/critical_section.h"

// Guards all of the state below; held while a configuration is read or written so that the
// factory never sees a half-updated table.
CriticalSection& RuntimeLock();

// Remembers ixa.dll's own module (for the configuration beside it).
void SetRuntimeModule(void* module);
// Sets the configuration directory (null or empty: none) and forgets the configuration read
// from the previous place. Returns 0.
int32_t SetRuntimeConfigurationDirectory(const WideChar* directory);
// Returns the path of the runtime's own configuration, or empty when there is none.
WideString OwnConfPath();
// Makes the factory read its own configuration again at its next use (after a write to it).
void ForgetOwnConf();

// Results of CreateFromComponents.
enum : int32_t {
  kClassNotServed = -20,      // no record of the runtime's configuration lists the class
  kLibraryUnavailable = -21,  // the library that serves it cannot be loaded or has no factory
  kConfUnreadable = -22,      // the runtime's configuration exists but cannot be read
  kConfUnwritable = -23,      // registrations kept for a configuration could not be written to
                              // it (and are dropped)
};
// Creates classId/iid through the library that the runtime's own configuration names for the
// class (the most recent record wins), loading it on first use. Registrations kept for a
// configuration are written first, so that the class is served from the file as it is on disk.
// Returns the library's result, or a negative result above; *out is null on failure.
int32_t CreateFromComponents(const Guid& classId, const Guid& iid, void** out, IObject* outer);

// Holds a library that a registration into the runtime's own configuration loaded (attach
// mode 0) to list its classes, until shutdown or its unregistration. The factory loads those
// libraries soon after; one unloaded in between would be loaded twice, and the system
// libraries that only it uses set up and torn down twice. A path held already keeps the first
// hold, and the new one is released.
void HoldListedLibrary(const WideString& path, ComponentLibrary* library);
// Unloads the library held for path, if any, so that the file can be replaced or deleted.
void ReleaseListedLibrary(const WideString& path);

// Writes the registrations kept for a configuration, unloads every component library the
// factory loaded and every held one, and forgets the configuration. Returns 0, or
// kConfUnwritable when the kept registrations could not be written (the libraries are
// unloaded all the same).
int32_t ShutdownComponents();
