// The process's environment variables, through the wide system calls on the NT family and the
// narrow ones (names and values converted) on the 9x family.
#pragma once

#include "foundation/strings.h"

// True and the variable's value in *value when the variable exists and is not empty (a variable
// set to an empty text counts as absent); false with *value untouched otherwise.
bool GetEnvironmentText(const WideChar* name, WideString* value);

// Sets the variable to value, or removes it when value is null. Returns true on success; the
// environment is unchanged on failure.
bool SetEnvironmentText(const WideChar* name, const WideChar* value);
