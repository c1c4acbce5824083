// The runtime object (kRuntimeClass): a view of the runtime's process-wide state, so every
// object made by the factory acts on the same configuration.
#pragma once

#include <cstdint>

#include "runtime/engine_interfaces.h"

// Returns 0 with a new runtime object holding one reference in *out for kRuntimeInterface;
// kNoInterface for another interface, -2 when outer is given, -1 when out is null or memory
// runs out; *out (when given) is null on failure.
int32_t CreateRuntimeObject(const Guid& iid, void** out, IObject* outer);
