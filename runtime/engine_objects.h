// Engine objects the programs make for themselves (script values, argument lists, the folder
// dialog, the markup host, archives): through the bound runtime's factory, or through a stand-in
// factory that tests set.
#pragma once

#include "runtime/engine_interfaces.h"

// Returns 0 with a new object (one reference) in *out; non-zero with *out null when no
// factory is bound or it refuses the class or interface.
int32_t CreateEngineObject(const Guid& classId, const Guid& iid, void** out);

// Makes factory the one CreateEngineObject uses (null: the bound runtime's again). Returns the
// factory it replaces.
CreateInstanceFunction SetEngineObjectFactory(CreateInstanceFunction factory);
