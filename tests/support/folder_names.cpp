#include "support/folder_names.h"

#include <windows.h>

#include "support/family.h"
#include "support/scratch_directory.h"

std::vector<std::wstring> InternationalFolderNames() {
  return {L"Проба\\Δοκιμή\\試験", L"Café €"};
}

bool FamilyCanName(const std::wstring& path) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS) return true;
  const int length = static_cast<int>(path.size());
  BOOL usedDefault = FALSE;
  std::string narrow(path.size() * 2 + 1, '\0');
  const int bytes =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), length, &narrow[0],
                          static_cast<int>(narrow.size()), nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault) return false;
  std::wstring back(static_cast<size_t>(bytes), L'\0');
  const int chars = MultiByteToWideChar(CP_ACP, 0, narrow.data(), bytes, &back[0], bytes);
  return chars == length && back.compare(0, static_cast<size_t>(chars), path) == 0;
}

std::wstring UnmakeableFolderName(const std::wstring& parent) {
  if (NtFamily()) return L"ba*d";
  return std::wstring(parent.size() < MAX_PATH ? MAX_PATH - parent.size() + 4 : 4, L'x');
}

NamedTestFolder::NamedTestFolder(const std::wstring& tag, const std::wstring& name) {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  top_ = std::wstring(temp, n) + L"auralis_" + tag + L"_" + std::to_wstring(GetCurrentProcessId());
  RemoveTree(top_);
  std::wstring path = top_;
  bool made = CreateDirectoryW(path.c_str(), nullptr) != 0;
  for (size_t start = 0; made && start <= name.size();) {
    const size_t end = name.find(L'\\', start);
    path += L"\\" + name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    made = CreateDirectoryW(path.c_str(), nullptr) != 0;
    start = end == std::wstring::npos ? name.size() + 1 : end + 1;
  }
  if (made) path_ = path;
}

NamedTestFolder::~NamedTestFolder() { RemoveTree(top_); }
