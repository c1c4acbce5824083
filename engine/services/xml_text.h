// Text helpers of the XML service: our wide values against the UTF-8 that pugixml stores, XML
// name checks and the readings of attribute values.
#pragma once

#include <cstdint>

#include "foundation/strings.h"

// Returns the UTF-8 form of text (null: empty). A lone surrogate is dropped.
NarrowString Utf8FromWide(const WideChar* text);
// Returns the wide form of UTF-8 bytes up to their terminator; invalid bytes are dropped.
WideString WideFromUtf8(const char* text);

// True when name is a usable XML element or attribute name: a letter, "_", ":" or a byte of
// 0x80 or above first, then those, digits, "-" and ".".
bool IsXmlName(const NarrowChar* name);

// True with *value set when text is 1 to 10 decimal digits within 32 bits; false (untouched)
// otherwise.
bool ParseUnsignedText(const char* text, uint32_t* value);
// True with *value set for "true", "yes", "1" (true) and "false", "no", "0" (false), A-Z
// folded; false (untouched) for anything else.
bool ParseBooleanText(const char* text, bool* value);
