#include "engine/services/xml_text.h"

namespace {

bool NameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool NameChar(unsigned char c) {
  return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsXmlName(const NarrowChar* name) {
  if (!name || !NameStart(static_cast<unsigned char>(name[0]))) return false;
  for (const NarrowChar* p = name + 1; *p; ++p)
    if (!NameChar(static_cast<unsigned char>(*p))) return false;
  return true;
}

bool ParseUnsignedText(const char* text, uint32_t* value) {
  if (!text || !*text) return false;
  uint32_t result = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    const uint32_t digit = static_cast<uint32_t>(*p - '0');
    if (result > (UINT32_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

bool ParseBooleanText(const char* text, bool* value) {
  if (!text) return false;
  static const char* const kTrue[] = {"true", "yes", "1"};
  static const char* const kFalse[] = {"false", "no", "0"};
  for (const char* word : kTrue) {
    if (Compare(text, word, false) == 0) {
      *value = true;
      return true;
    }
  }
  for (const char* word : kFalse) {
    if (Compare(text, word, false) == 0) {
      *value = false;
      return true;
    }
  }
  return false;
}
