// The program's own printf-style engine, one per character width. It follows printf except for
// its own rules: width and precision are taken modulo 1024, a zero precision still prints one
// digit, "#" before o gives the letter o, %p always has 8 upper-case digits, "%" inside a
// directive prints "%" and ends it, unknown conversions are dropped, and floating point is
// nudged up by one part in 2^51 (2^22 with "h") before it is rounded half up.
// Plain C++17; no system headers.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/strings.h"

// Characters counted by a measuring pass stop at this value.
constexpr uint32_t kFormatCountLimit = 0x1FFFFFFF;

// Formats into destination. destination null: writes nothing and returns the characters the text
// needs. capacity 0: returns 0. Otherwise writes at most capacity characters and returns the
// number written; the terminator is added only when room for it remains.
uint32_t FormatEngine(WideChar* destination, uint32_t capacity, const WideChar* format,
                      va_list args);
uint32_t FormatEngine(NarrowChar* destination, uint32_t capacity, const NarrowChar* format,
                      va_list args);

// Measures as FormatEngine with a null destination. out: *pointsInto is true when a string or
// %n argument points into [begin, end), false otherwise.
uint32_t FormatMeasure(const WideChar* format, va_list args, const void* begin, const void* end,
                       bool* pointsInto);
uint32_t FormatMeasure(const NarrowChar* format, va_list args, const void* begin,
                       const void* end, bool* pointsInto);

// As FormatEngine, with the arguments given directly.
uint32_t FormatInto(WideChar* destination, uint32_t capacity, const WideChar* format, ...);
uint32_t FormatInto(NarrowChar* destination, uint32_t capacity, const NarrowChar* format, ...);
