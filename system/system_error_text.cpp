#include "system/system_error_text.h"

#include <windows.h>

#include "system/platform.h"

namespace {
constexpr DWORD kMessageFlags =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
constexpr DWORD kNeutralLanguage = 0x400;
}  // namespace

NarrowString SystemErrorText(uint32_t code) {
  NarrowString text(static_cast<const NarrowChar*>(""));
  if (IsWidePlatform()) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(kMessageFlags, nullptr, code, kNeutralLanguage,
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n != 0 && buffer)
      text = NarrowString(WideString(reinterpret_cast<const WideChar*>(buffer), static_cast<int>(n)));
    if (buffer) LocalFree(buffer);
    return text;
  }
  char* buffer = nullptr;
  const DWORD n = FormatMessageA(kMessageFlags, nullptr, code, kNeutralLanguage,
                                 reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (n != 0 && buffer) text = NarrowString(buffer, static_cast<int>(n));
  if (buffer) LocalFree(buffer);
  return text;
}
