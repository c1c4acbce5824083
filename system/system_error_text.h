// The system's own description of an error code, for messages shown to the user.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Returns the system message table's text for code (language neutral, inserts left as they
// are, usually ending with a line break), or an empty string when the system has none.
NarrowString SystemErrorText(uint32_t code);
