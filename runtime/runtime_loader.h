// The process-wide binding to the engine's component runtime Ixa: its library, its factory
// "OCreateInstance" and whether it asked to be shut down. Bound and unbound on the main thread;
// the factory is read without a lock by every thread that creates engine objects, so the
// binding must outlive them.
#pragma once

#include "foundation/strings.h"
#include "runtime/component_library.h"
#include "runtime/engine_interfaces.h"
#include "runtime/runtime_search.h"

// Finds the runtime (FindRuntimeLibrary; "ixa" through the system's library search when nothing
// is found, unless the user-writable places are off: then nothing is bound), loads and attaches it, takes its factory, sets IXA_SHARED_PATH to the loaded path
// (a relative one resolved against "."), hands the runtime object configurationDirectory (when
// given) and initialises it. Both arguments may be null. Returns true when bound; on false
// nothing stays loaded and the factory is null. A second call while bound returns false and
// leaves the binding as it is.
bool BindRuntime(const WideChar* configurationDirectory, const WideChar* runtimeDirectory);

// Shuts the runtime down when it asked for it, clears the factory, detaches and unloads the
// library. Returns false (doing nothing) when nothing is bound, else true.
bool UnbindRuntime();

// The bound runtime's "OCreateInstance", or null while unbound.
CreateInstanceFunction RuntimeFactory();
