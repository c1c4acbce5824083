#include "engine/services/xml_text.h"

#include <string>

#include <pugixml.hpp>

// pugixml converts through wchar_t, which is UTF-16 on the engine's platform.
static_assert(sizeof(wchar_t) == sizeof(WideChar), "wide text is UTF-16");

NarrowString Utf8FromWide(const WideChar* text) {
  NarrowString out;
  out.Assign("", 0);
  if (!text) return out;
  const std::string bytes = pugi::as_utf8(reinterpret_cast<const wchar_t*>(text));
  out.Assign(bytes.data(), static_cast<int>(bytes.size()));
  return out;
}

WideString WideFromUtf8(const char* text) {
  WideString out;
  out.Assign(u"", 0);
  if (!text) return out;
  const std::wstring wide = pugi::as_wide(text);
  out.Assign(reinterpret_cast<const WideChar*>(wide.data()), static_cast<int>(wide.size()));
  return out;
}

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
