#include "foundation/normalized_path.h"

#include "foundation/dyn_array.h"

namespace {

bool IsSeparator(WideChar c) { return c == u'\\' || c == u'/'; }

WideChar Folded(WideChar c) {
  if (c >= u'a' && c <= u'z') return static_cast<WideChar>(c - u'a' + u'A');
  // Latin-1 small letters, except the division sign and y with diaeresis (no capital there).
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WideChar>(c - 0x20);
  return c;
}

bool IsLetter(WideChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// True when text from position starts with prefix (ASCII), letters in any case, "/" as "\".
bool StartsWith(const WideChar* text, uint32_t length, uint32_t position, const char* prefix) {
  for (uint32_t i = 0; prefix[i] != '\0'; ++i) {
    if (position + i >= length) return false;
    const WideChar c = text[position + i];
    const WideChar p = static_cast<WideChar>(prefix[i]);
    if (p == u'\\' ? !IsSeparator(c) : Folded(c) != Folded(p)) return false;
  }
  return true;
}

// The components of text from position, resolved: each one is added to *out behind a "\".
// Returns the number of levels below the first fixed components (the server and share of a
// share path), which are taken as they stand; a ".." at that root stays there.
int32_t AppendComponents(const WideChar* text, uint32_t length, uint32_t position, WideString* out,
                         int32_t fixed) {
  StringList parts;
  uint32_t i = position;
  while (i < length) {
    while (i < length && IsSeparator(text[i])) ++i;
    const uint32_t start = i;
    while (i < length && !IsSeparator(text[i])) ++i;
    uint32_t end = i;
    if (end == start) break;
    const bool dot = end - start == 1 && text[start] == u'.';
    const bool dotDot = end - start == 2 && text[start] == u'.' && text[start + 1] == u'.';
    if (dot && parts.Count() >= fixed) continue;
    if (dotDot && parts.Count() >= fixed) {
      if (parts.Count() > fixed) parts.RemoveLast();
      continue;
    }
    // The system drops trailing dots and blanks of a component.
    while (end > start && (text[end - 1] == u'.' || text[end - 1] == u' ')) --end;
    if (end == start) continue;
    WideString part;
    WideChar* chars = part.PrepareBuffer(end - start);
    if (!chars) continue;
    for (uint32_t k = 0; k < end - start; ++k) chars[k] = Folded(text[start + k]);
    parts.Add(part);
  }
  for (const WideString& part : parts) {
    out->Append(u"\\");
    out->Append(part.Data(), static_cast<int>(part.Length()));
  }
  return parts.Count() - fixed;
}

}  // namespace

NormalizedPath NormalizePath(const WideString& path) {
  NormalizedPath result;
  const WideChar* text = path.Data();
  const uint32_t length = path.Length();
  if (length == 0) return result;
  uint32_t position = 0;
  bool longForm = false;
  if (StartsWith(text, length, 0, "\\\\?\\") || StartsWith(text, length, 0, "\\\\.\\")) {
    // "\\.\C:\x" and "\\?\C:\x" both reach the drive's files; "\\?\UNC\s\x" is a share.
    position = 4;
    longForm = true;
  }
  if (position + 1 < length && IsLetter(text[position]) && text[position + 1] == u':') {
    if (position + 2 < length && !IsSeparator(text[position + 2])) return result;
    if (position + 2 == length && longForm) return result;
    result.form = PathForm::kDrive;
    const WideChar drive[3] = {Folded(text[position]), u':', 0};
    result.text.Assign(drive);
    result.levels = AppendComponents(text, length, position + 2, &result.text, 0);
    return result;
  }
  uint32_t shareStart = 0;
  if (longForm && StartsWith(text, length, position, "UNC\\")) {
    shareStart = position + 4;
  } else if (!longForm && length >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
    shareStart = 2;
  } else {
    if (longForm) result.form = PathForm::kDevice;
    return result;
  }
  result.form = PathForm::kShare;
  result.text.Assign(u"\\");
  const int32_t levels = AppendComponents(text, length, shareStart, &result.text, 2);
  result.levels = levels < 0 ? 0 : levels;
  return result;
}

bool SameNormalizedPath(const NormalizedPath& a, const NormalizedPath& b) {
  if (a.form != b.form || (a.form != PathForm::kDrive && a.form != PathForm::kShare)) return false;
  return a.text.Equals(b.text);
}

bool IsSameOrBelow(const NormalizedPath& inner, const NormalizedPath& outer) {
  if (SameNormalizedPath(inner, outer)) return true;
  if (inner.form != outer.form || (inner.form != PathForm::kDrive && inner.form != PathForm::kShare))
    return false;
  const uint32_t n = outer.text.Length();
  if (inner.text.Length() <= n || inner.text.Data()[n] != u'\\') return false;
  return Compare(inner.text.Data(), outer.text.Data(), true, static_cast<int>(n)) == 0;
}
