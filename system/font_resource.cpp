#include "system/font_resource.h"

#include <windows.h>

#include "system/platform.h"
#include "system/win_text.h"

bool AddFontResourceFile(const WideString& path) {
  if (IsWidePlatform()) return AddFontResourceW(WideArg(path)) > 0;
  return AddFontResourceA(NarrowArg(NarrowCopy(path))) > 0;
}
