// The conversions of engine/services/xml_wide_text.cpp for a platform whose wchar_t holds
// UTF-32 (Linux): UTF-16 is turned into code points (a lone surrogate dropped, as pugixml's
// UTF-16 reading does) before pugixml writes UTF-8, and code points above 0xFFFF back into
// surrogate pairs after pugixml reads it.
#include <string>

#include <pugixml.hpp>

#include "engine/services/xml_text.h"

static_assert(sizeof(wchar_t) == 4, "this stand-in is for a UTF-32 wchar_t");

NarrowString Utf8FromWide(const WideChar* text) {
  NarrowString out;
  out.Assign("", 0);
  if (!text) return out;
  std::wstring points;
  for (const WideChar* p = text; *p; ++p) {
    const uint32_t c = *p;
    if (c < 0xD800 || c > 0xDFFF) {
      points.push_back(static_cast<wchar_t>(c));
    } else if (c < 0xDC00 && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      points.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00)));
      ++p;
    }
  }
  const std::string bytes = pugi::as_utf8(points);
  out.Assign(bytes.data(), static_cast<int>(bytes.size()));
  return out;
}

WideString WideFromUtf8(const char* text) {
  WideString out;
  out.Assign(u"", 0);
  if (!text) return out;
  const std::wstring points = pugi::as_wide(text);
  std::u16string units;
  for (wchar_t w : points) {
    const uint32_t c = static_cast<uint32_t>(w);
    if (c >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  out.Assign(units.data(), static_cast<int>(units.size()));
  return out;
}
