#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

std::wstring FileArgument() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return std::wstring();
  std::wstring file = count > 1 ? arguments[1] : L"";
  LocalFree(arguments);
  return file;
}
