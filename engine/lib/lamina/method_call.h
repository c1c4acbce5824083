// One call of a published method: the call record the dispatcher receives.
#pragma once

#include "engine/lib/lamina/script_object_part.h"
#include "engine/lib/lamina/script_result.h"

// Calls method with the record (caller, method identifier, result, arguments, the shared
// script runtime, window, the method's two context values). Returns the dispatcher's status.
int32_t InvokeMethod(const ScriptMethodRecord& method, IScriptCaller* caller, IObject* window,
                     IArgumentList* arguments, ScriptResult* result);

// The caller of calls that come from no window: default context name "", no window.
IScriptCaller* WindowlessCaller();
