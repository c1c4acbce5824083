// The script host: publishes script object definitions and calls their methods by name.
#pragma once

#include "runtime/engine_interfaces.h"

// 0 and a new host (one reference) for kScriptHostInterface; kNoInterface otherwise, -2 with
// an outer object, -1 out of memory; *out null on failure.
int32_t CreateScriptHost(const Guid& iid, void** out, IObject* outer);
