#include "system/restart_folder_removal.h"

#include "system/environment.h"
#include "system/registry_key.h"
#include "system/special_folders.h"
#include "system/win_text.h"
#include "system/wininit_removal.h"

namespace {

WideString QuotedWhenBlank(const WideString& text) {
  for (uint32_t i = 0; i < text.Length(); ++i)
    if (text.Data()[i] == u' ') return WideString::Formatted(u"\"%s\"", text.Data());
  return text;
}

bool FindInterpreter(WideString* interpreter) {
  if (GetEnvironmentText(u"COMSPEC", interpreter)) return true;
  WideString windows;
  if (!ReadWindowsDirectory(&windows)) return false;
  *interpreter = WideString::Formatted(u"%s\\COMMAND.COM", windows.Data());
  return true;
}

}  // namespace

WideString FolderRemovalEntryName(const WideString& directory) {
  return WideString::Formatted(u"Auralis2 Uninstall: remove %s",
                               directory.IsNull() ? u"" : directory.Data());
}

WideString FolderRemovalCommand(const WideString& interpreter, const WideString& directory) {
  return WideString::Formatted(u"%s /c rd %s", QuotedWhenBlank(interpreter).Data(),
                               QuotedWhenBlank(directory).Data());
}

bool ScheduleFolderRemovalAtStart(const WideString& directory) {
  if (directory.Length() == 0) return false;
  WideString interpreter;
  if (!FindInterpreter(&interpreter)) return false;
  const WideString shortDirectory = WideFromSystem(ShortNarrowPath(directory));
  if (shortDirectory.Length() == 0) return false;
  RegistryKey runOnce;
  if (runOnce.Create(RegistryRoot::kLocalMachine, WideString(kRunOnceKeyPath), nullptr) != 0)
    return false;
  const WideString command = FolderRemovalCommand(interpreter, shortDirectory);
  return runOnce.WriteText(FolderRemovalEntryName(shortDirectory), command.Data(),
                           command.Length() + 1) == 0;
}
