// The bytes of a removal plan file as text: UTF-16 little-endian behind the byte-order mark
// FF FE. Plain C++17.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Returns true with *text set to the characters after the byte-order mark (an odd last byte is
// dropped; an empty text is an empty string, not null); false when the bytes do not start with
// FF FE, with *text untouched.
bool DecodePlanText(const uint8_t* bytes, uint32_t size, WideString* text);
