#include "settings_file.h"

#include <windows.h>
#include <shlobj.h>

namespace {

const char kDefaults[] =
    "[Player]\r\n"
    "Skin=classic\r\n"
    "Volume=80\r\n"
    "Visualisation=bars\r\n"
    "\r\n"
    "[Playlists]\r\n"
    "Last=\r\n";

}  // namespace

std::string SettingsFilePath() {
  char folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, FALSE)) return std::string();
  return std::string(folder) + "\\Auralis2\\settings.ini";
}

bool WriteDefaultSettings(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  DWORD written = 0;
  const DWORD size = sizeof kDefaults - 1;
  const bool ok = WriteFile(file, kDefaults, size, &written, nullptr) && written == size;
  CloseHandle(file);
  if (!ok) DeleteFileA(path.c_str());
  return ok;
}
