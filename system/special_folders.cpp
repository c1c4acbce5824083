#include "system/special_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "system/platform.h"
#include "system/shell_wide_exports.h"
#include "system/win_text.h"

static bool PathFromItemList(LPCITEMIDLIST list, WideString* path) {
  const PathFromIDListWFunction pathW = IsWidePlatform() ? ShellPathFromIDListW() : nullptr;
  if (pathW) {
    wchar_t buffer[MAX_PATH] = {};
    if (!pathW(list, buffer)) return false;
    path->Assign(reinterpret_cast<const WideChar*>(buffer));
    return true;
  }
  char buffer[MAX_PATH] = {};
  if (!SHGetPathFromIDListA(list, buffer)) return false;
  *path = WideFromSystem(buffer);
  return true;
}

bool ReadShellFolder(int csidl, WideString* path) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return false;
  WideString found;
  const bool converted = PathFromItemList(list, &found);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(list);
    allocator->Release();
  }
  if (!converted) return false;
  *path = found;
  return true;
}

bool ReadShellFolderPath(int csidl, WideString* path) {
  if (IsWidePlatform()) {
    if (const SpecialFolderPathWFunction pathW = ShellSpecialFolderPathW()) {
      wchar_t buffer[MAX_PATH + 1] = {};
      if (!pathW(nullptr, buffer, csidl, FALSE) || buffer[0] == 0) return false;
      path->Assign(reinterpret_cast<const WideChar*>(buffer));
      return true;
    }
  } else if (const SpecialFolderPathAFunction pathA = ShellSpecialFolderPathA()) {
    char buffer[MAX_PATH + 1] = {};
    if (!pathA(nullptr, buffer, csidl, FALSE) || buffer[0] == 0) return false;
    *path = WideFromSystem(buffer);
    return true;
  }
  return ReadShellFolder(csidl, path);
}

// Reads a directory that the system writes into a buffer of MAX_PATH characters; 0 is a
// failure, and so is a result above MAX_PATH (the size a longer path would need).
template <typename WideQuery, typename NarrowQuery>
static bool ReadSystemPlace(WideString* path, WideQuery wideQuery, NarrowQuery narrowQuery) {
  if (IsWidePlatform()) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = wideQuery(buffer, MAX_PATH);
    if (length == 0 || length > MAX_PATH) return false;
    path->Assign(reinterpret_cast<const WideChar*>(buffer), static_cast<int>(length));
    return true;
  }
  char buffer[MAX_PATH + 1] = {};
  const UINT length = narrowQuery(buffer, MAX_PATH);
  if (length == 0 || length > MAX_PATH) return false;
  *path = WideFromSystem(buffer, static_cast<int>(length));
  return true;
}

bool ReadWindowsDirectory(WideString* path) {
  return ReadSystemPlace(path, GetWindowsDirectoryW, GetWindowsDirectoryA);
}

bool ReadSystemDirectory(WideString* path) {
  return ReadSystemPlace(path, GetSystemDirectoryW, GetSystemDirectoryA);
}
