#include "system/shell_wide_exports.h"

namespace {

template <typename Function> Function ShellExport(const char* name) {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  if (!shell) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(shell, name)));
}

}  // namespace

BrowseForFolderWFunction ShellBrowseForFolderW() {
  return ShellExport<BrowseForFolderWFunction>("SHBrowseForFolderW");
}

PathFromIDListWFunction ShellPathFromIDListW() {
  return ShellExport<PathFromIDListWFunction>("SHGetPathFromIDListW");
}

ShellExecuteWFunction ShellExecuteWide() {
  return ShellExport<ShellExecuteWFunction>("ShellExecuteW");
}

SpecialFolderPathWFunction ShellSpecialFolderPathW() {
  return ShellExport<SpecialFolderPathWFunction>("SHGetSpecialFolderPathW");
}

SpecialFolderPathAFunction ShellSpecialFolderPathA() {
  return ShellExport<SpecialFolderPathAFunction>("SHGetSpecialFolderPathA");
}
