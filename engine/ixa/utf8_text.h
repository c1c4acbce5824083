// UTF-8 for the library configuration files: our strings are UTF-16, the files are UTF-8 so
// that any path survives on both platform families.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Returns the UTF-8 bytes of text (a surrogate pair becomes one 4-byte sequence, a lone
// surrogate U+FFFD); a null text gives an empty string.
NarrowString EncodeUtf8(const WideString& text);
// Returns true with *out holding the decoded text of bytes[0, count); false for malformed,
// overlong or out-of-range sequences (out untouched).
bool DecodeUtf8(const char* bytes, uint32_t count, WideString* out);
