// OLatticeApp: the application object that runs the message loop of the windows' thread.
#pragma once

#include "runtime/engine_interfaces.h"

// 0 and a new application object (one reference) for kLatticeAppInterface; kNoInterface
// otherwise, -2 with an outer object, -1 out of memory; *out null on failure.
int32_t CreateLatticeApp(const Guid& iid, void** out, IObject* outer);
