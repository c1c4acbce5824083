// The conversions between our wide text and UTF-8, through pugixml's wchar_t interface. Kept
// apart from the rest of the text helpers because they depend on the width of wchar_t.
#include <string>

#include <pugixml.hpp>

#include "engine/services/xml_text.h"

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
