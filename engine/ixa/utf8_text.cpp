#include "engine/ixa/utf8_text.h"

namespace {

void AppendByte(NarrowString* out, uint32_t value) {
  const NarrowChar c = static_cast<NarrowChar>(value & 0xFF);
  out->Append(&c, 1);
}

void AppendCodePoint(NarrowString* out, uint32_t cp) {
  if (cp < 0x80) {
    AppendByte(out, cp);
  } else if (cp < 0x800) {
    AppendByte(out, 0xC0 | (cp >> 6));
    AppendByte(out, 0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    AppendByte(out, 0xE0 | (cp >> 12));
    AppendByte(out, 0x80 | ((cp >> 6) & 0x3F));
    AppendByte(out, 0x80 | (cp & 0x3F));
  } else {
    AppendByte(out, 0xF0 | (cp >> 18));
    AppendByte(out, 0x80 | ((cp >> 12) & 0x3F));
    AppendByte(out, 0x80 | ((cp >> 6) & 0x3F));
    AppendByte(out, 0x80 | (cp & 0x3F));
  }
}

void AppendUnit(WideString* out, uint32_t unit) {
  const WideChar c = static_cast<WideChar>(unit);
  out->Append(&c, 1);
}

}  // namespace

NarrowString EncodeUtf8(const WideString& text) {
  NarrowString out;
  out.Assign("", 0);
  const WideChar* s = text.Data();
  const uint32_t n = text.Length();
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendCodePoint(&out, cp);
  }
  return out;
}

bool DecodeUtf8(const char* bytes, uint32_t count, WideString* out) {
  WideString text;
  text.Assign(u"", 0);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  uint32_t i = 0;
  while (i < count) {
    const uint32_t lead = b[i];
    uint32_t extra;
    uint32_t cp;
    uint32_t minimum;
    if (lead < 0x80) {
      extra = 0, cp = lead, minimum = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (count - i <= extra && extra != 0) return false;
    for (uint32_t k = 1; k <= extra; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      AppendUnit(&text, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnit(&text, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnit(&text, cp);
    }
    i += extra + 1;
  }
  *out = text;
  return true;
}
