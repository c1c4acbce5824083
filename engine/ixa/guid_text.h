// Class identifiers as text, in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstdint>

#include "foundation/strings.h"
#include "runtime/engine_interfaces.h"

// Returns the 38-character braced form with upper-case hexadecimal digits.
NarrowString FormatGuid(const Guid& id);
// Returns true with *out set when text[0, count) is exactly one braced identifier (either
// case of hexadecimal digits); false otherwise (out untouched).
bool ParseGuid(const char* text, uint32_t count, Guid* out);
