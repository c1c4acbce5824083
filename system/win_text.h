// The conversions between our strings and the Win32 text parameters, used by every file of
// system/. A null string is passed as an empty text, never as a null pointer.
#pragma once

#include "foundation/strings.h"

// The characters of text as a Win32 wide parameter (char16_t and wchar_t are both UTF-16 here).
inline const wchar_t* WideArg(const WideString& text) {
  static_assert(sizeof(wchar_t) == sizeof(WideChar), "Win32 wide text is 16-bit");
  return text.IsNull() ? L"" : reinterpret_cast<const wchar_t*>(text.Data());
}

// The characters of text as a Win32 narrow parameter.
inline const char* NarrowArg(const NarrowString& text) {
  return text.IsNull() ? "" : text.Data();
}

// A narrow copy of a wide string for the narrow system calls (null stays null).
inline NarrowString NarrowCopy(const WideString& text) { return NarrowString(text); }

// A writable wide buffer of a string that the caller has prepared (PrepareBuffer).
inline wchar_t* WideBuffer(WideString& text) {
  return reinterpret_cast<wchar_t*>(text.MutableData());
}
