#include "folder_variables.h"

#include <windows.h>
#include <shlobj.h>

#include "text.h"

namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return std::wstring();
  return path;
}

}  // namespace

FolderVariables::FolderVariables(const std::wstring& instdir) {
  const struct {
    const wchar_t* name;
    int csidl;
  } folders[] = {
      {L"desktopdir", CSIDL_DESKTOPDIRECTORY}, {L"windowsdir", CSIDL_WINDOWS},
      {L"startmenudir", CSIDL_PROGRAMS},       {L"fontsdir", CSIDL_FONTS},
      {L"programfilesdir", CSIDL_PROGRAM_FILES}, {L"appdatadir", CSIDL_APPDATA},
  };
  for (const auto& folder : folders) {
    const std::wstring path = ShellFolder(folder.csidl);
    if (!path.empty()) values_[folder.name] = path;
  }
  values_[L"instdir"] = instdir;
}

bool FolderVariables::Expand(const std::wstring& text, std::wstring* out) const {
  std::wstring result;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find(L"$(", at);
    if (start == std::wstring::npos) {
      result += text.substr(at);
      break;
    }
    const size_t end = text.find(L')', start + 2);
    if (end == std::wstring::npos) return false;
    const auto value = values_.find(Lower(text.substr(start + 2, end - start - 2)));
    if (value == values_.end()) return false;
    result += text.substr(at, start - at) + value->second;
    at = end + 1;
  }
  for (wchar_t& c : result)
    if (c == L'/') c = L'\\';
  *out = result;
  return true;
}
