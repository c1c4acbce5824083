#include "system/library.h"

#include <windows.h>

#include "system/platform.h"
#include "system/win_text.h"

void* OpenLibrary(const WideString& path) {
  if (IsWidePlatform()) return reinterpret_cast<void*>(LoadLibraryW(WideArg(path)));
  return reinterpret_cast<void*>(LoadLibraryA(NarrowArg(NarrowCopy(path))));
}

void* FindLibraryExport(void* module, const char* name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

bool CloseLibrary(void* module) {
  return module && FreeLibrary(static_cast<HMODULE>(module)) != 0;
}

void* FindLoadedSystemExport(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  if (!module || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

bool RemoveCurrentDirectoryFromLibrarySearch() {
  typedef BOOL(WINAPI * SetDefaultDirectories)(DWORD);
  typedef BOOL(WINAPI * SetDirectory)(const wchar_t*);
  constexpr DWORD kSearchDefaultDirectories = 0x00001000;  // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
  bool removed = false;
  const SetDefaultDirectories setDefault = reinterpret_cast<SetDefaultDirectories>(
      FindLoadedSystemExport("kernel32.dll", "SetDefaultDllDirectories"));
  if (setDefault && setDefault(kSearchDefaultDirectories)) removed = true;
  // The wide entry takes an empty name on every system that has one of the two.
  const SetDirectory setDirectory =
      reinterpret_cast<SetDirectory>(FindLoadedSystemExport("kernel32.dll", "SetDllDirectoryW"));
  if (setDirectory && setDirectory(L"")) removed = true;
  return removed;
}

bool AddTrustedLibraryDirectory(const WideString& directory) {
  typedef void*(WINAPI * AddDirectory)(const wchar_t*);
  typedef BOOL(WINAPI * SetDirectory)(const wchar_t*);
  if (directory.Length() == 0) return false;
  bool added = false;
  const AddDirectory add =
      reinterpret_cast<AddDirectory>(FindLoadedSystemExport("kernel32.dll", "AddDllDirectory"));
  if (add && add(WideArg(directory))) added = true;
  const SetDirectory setDirectory =
      reinterpret_cast<SetDirectory>(FindLoadedSystemExport("kernel32.dll", "SetDllDirectoryW"));
  if (setDirectory && setDirectory(WideArg(directory))) added = true;
  return added;
}
