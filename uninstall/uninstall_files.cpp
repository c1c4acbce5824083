#include "uninstall/uninstall_files.h"

#include "system/special_folders.h"

WideString SystemDirectoryFile(const WideChar* name) {
  WideString path;
  if (!ReadSystemDirectory(&path)) return WideString();
  path.Append(name);
  return path;
}
