// Script values and argument lists: one object that is either a single text or a list of
// further values, with an optional name (a named list such as "params" is handed to a script
// run). It answers IScriptValue, IArgumentList and IScriptValueText.
#pragma once

#include <cstdint>

#include "runtime/engine_interfaces.h"

// Makes a value for the script host's class: a single empty text for kScriptValueInterface or
// kScriptValueTextInterface, an empty list for kArgumentListInterface. Returns 0 with one
// reference in *out; kNoInterface for another interface, -2 when outer is given (a value is
// never part of another object), -1 when out of memory; *out is null on failure.
int32_t CreateScriptValue(const Guid& iid, void** out, IObject* outer);
