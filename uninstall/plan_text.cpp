#include "uninstall/plan_text.h"

bool DecodePlanText(const uint8_t* bytes, uint32_t size, WideString* text) {
  if (!bytes || size < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return false;
  const uint32_t count = (size - 2) / 2;
  WideString decoded;
  decoded.Assign(u"");
  WideChar* chars = decoded.PrepareBuffer(count);
  if (count != 0 && !chars) return false;
  for (uint32_t i = 0; i < count; ++i)
    chars[i] = static_cast<WideChar>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
  *text = decoded;
  return true;
}
