// The script runtime handed to dispatchers: resolves context names and runs scripts in
// contexts, queueing runs asked for from other threads.
#pragma once

#include "runtime/engine_interfaces.h"

// The library's one runtime object; it lives as long as the library (its count is not used).
IScriptRuntime* SharedScriptRuntime();
