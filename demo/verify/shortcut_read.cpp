#include "shortcut_read.h"

#include <windows.h>
#include <shlobj.h>

bool ReadShortcutTarget(const std::wstring& path, std::wstring* target) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  bool read = false;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t stored[MAX_PATH] = {};
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
        link->GetPath(stored, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK) {
      *target = stored;
      read = true;
    }
    file->Release();
  }
  link->Release();
  return read;
}
