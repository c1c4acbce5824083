// Arguments that every directive of the format engine may take safely, for fuzzed formats.
//
// Each argument a directive takes comes from one character of the format ('*' or a conversion
// letter), so a format is cut after kFormatSlots such characters. Eight doubles come first and
// fill the floating-point registers; every other argument is a pointer to a cell of a zeroed
// arena: as %s or %S it reads a one-character text in either width, as %n it writes four bytes
// inside its 8-byte cell, as a number it prints the pointer's bits. A double read past the eight
// takes a pointer's bits, which are a valid double too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

constexpr int kFormatSlots = 24;
constexpr int kFormatDoubles = 8;
constexpr uint32_t kArenaCells = 4096;

struct FormatArguments {
  double doubles[kFormatDoubles];
  void* slots[kFormatSlots];
};

// The characters that make the engine take an argument.
inline bool TakesArgument(unsigned char c) {
  return c != 0 && (c == '*' || std::strchr("cCdiouxXpsSeEfgGn", c) != nullptr);
}

// Returns the longest prefix of format that takes at most kFormatSlots arguments.
inline std::string CutFormat(const std::string& format) {
  int taken = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (TakesArgument(static_cast<unsigned char>(format[i])) && ++taken > kFormatSlots)
      return format.substr(0, i);
  }
  return format;
}

// The arena the pointers point into, refilled for every input: cell i holds 'a' + i % 26.
inline uint8_t* FormatArena() {
  alignas(8) static uint8_t arena[kArenaCells * 8];
  return arena;
}

// Fills the arguments: seed picks the cells, the doubles are given.
inline void PrepareFormatArguments(uint32_t seed, const double* doubles, FormatArguments* out) {
  uint8_t* arena = FormatArena();
  std::memset(arena, 0, kArenaCells * 8);
  for (uint32_t i = 0; i < kArenaCells; ++i) arena[i * 8] = static_cast<uint8_t>('a' + i % 26);
  for (int i = 0; i < kFormatDoubles; ++i) out->doubles[i] = doubles[i];
  uint32_t state = seed * 2654435761u + 1;
  for (int i = 0; i < kFormatSlots; ++i) {
    state = state * 1103515245u + 12345u;
    out->slots[i] = arena + 8 * ((state >> 8) % kArenaCells);
  }
}

// Expands to the argument list of a call: the doubles, then the pointers.
#define FORMAT_ARGUMENTS(a)                                                                    \
  (a).doubles[0], (a).doubles[1], (a).doubles[2], (a).doubles[3], (a).doubles[4],              \
      (a).doubles[5], (a).doubles[6], (a).doubles[7], (a).slots[0], (a).slots[1], (a).slots[2], \
      (a).slots[3], (a).slots[4], (a).slots[5], (a).slots[6], (a).slots[7], (a).slots[8],       \
      (a).slots[9], (a).slots[10], (a).slots[11], (a).slots[12], (a).slots[13], (a).slots[14],  \
      (a).slots[15], (a).slots[16], (a).slots[17], (a).slots[18], (a).slots[19],                \
      (a).slots[20], (a).slots[21], (a).slots[22], (a).slots[23]
