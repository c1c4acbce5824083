// a2settings.exe: run by setup ("/defaults") to give the installing user the player's default
// settings. Exit status: 0 done, 1 the file could not be written, 2 unknown arguments.
#include <windows.h>

#include <cstring>

#include "settings_file.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const char* arguments = commandLine ? commandLine : "";
  while (*arguments == ' ') ++arguments;
  if (std::strcmp(arguments, "/defaults") != 0) return 2;
  const std::string path = SettingsFilePath();
  if (path.empty()) return 1;
  return WriteDefaultSettings(path) ? 0 : 1;
}
