// The well-known folders of the machine and the current user, the proposed install directory,
// and their path variables ("desktopdir", "windowsdir", "startmenudir", "fontsdir",
// "programfilesdir", "instdir", "appdatadir").
#pragma once

#include "foundation/strings.h"

// The process-wide folder values, null until found. Filled on the main thread at start-up and
// read without locks afterwards; only installPath changes later (the install window's script).
struct FolderValues {
  WideString desktop;
  WideString windows;
  WideString startMenu;     // the Start menu's Programs folder, or the Start Menu from the registry
  WideString fonts;
  WideString programFiles;
  WideString installPath;   // "instdir"
  WideString appData;
};

// The one instance.
FolderValues& Folders();

// Fills the folder values (shell folders first, then the registry or the system) and defines a
// path variable for each folder found; "instdir" and "appdatadir" are always defined (possibly
// empty). Needs the engine's runtime bound for the install directory (without it the fixed
// default is used).
void DiscoverFolders();

// Returns the directory of an earlier installation: the parent directory of the first "file"
// record of the uninstall log whose path contains "auralis2.exe" (any letter case); without one
// the program files folder value followed by "\Auralis2". The log is recovered, read and closed
// again, never held.
WideString DefaultInstallDirectory();
// The same with the log at logPath and the given program files folder (tests).
WideString DefaultInstallDirectoryFrom(const WideString& logPath, const WideString& programFiles);

// Returns the user's application data folder (shell folder, else the shell-folders value
// "AppData" of type REG_SZ); null when neither is found.
WideString AppDataDirectory();
