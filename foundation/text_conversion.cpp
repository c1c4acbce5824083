#include "foundation/strings.h"

uint32_t TextLength(const WideChar* text) {
  uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

uint32_t TextLength(const NarrowChar* text) {
  uint32_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

void ConvertText(NarrowChar* to, const WideChar* from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const WideChar c = from[i];
    to[i] = static_cast<NarrowChar>(c > 255 ? 0xFE : c);
  }
}

void ConvertText(WideChar* to, const NarrowChar* from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(from[i]);
}
