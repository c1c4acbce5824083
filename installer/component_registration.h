// Registering a component library with the engine's component runtime.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Expands the path variables of path, makes its parent directory the process's current
// directory (not restored) and asks the runtime object to register the library with mode and
// directory (may be null). Returns true when the runtime registered it. False without a message
// when expansion fails or no runtime object can be made; false after the message box
// "Registration Failed for "<expanded path>"" (caption "Error") when the runtime refused.
bool RegisterComponent(const WideString& path, const WideChar* directory, int32_t mode);
