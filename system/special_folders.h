// The places the system and the shell know: special folders by CSIDL number, the Windows and
// the system directories. Wide system calls on the NT family, narrow ones otherwise.
#pragma once

#include "foundation/strings.h"

// CSIDL numbers of the folders the installer asks for.
enum : int {
  kFolderPrograms = 0x02,          // the user's Programs folder of the Start menu
  kFolderDesktopDirectory = 0x10,  // the user's desktop directory
  kFolderFonts = 0x14,
  kFolderAppData = 0x1A,
  kFolderWindows = 0x24,
  kFolderProgramFiles = 0x26,
};

// Asks the shell for the folder's item list and converts it to a path (260 characters at most);
// the list is freed with the shell's allocator either way. Returns true with *path set; on
// failure *path is untouched.
bool ReadShellFolder(int csidl, WideString* path);

// Asks the shell for the folder's path itself (SHGetSpecialFolderPath, never creating the
// folder), which costs a fraction of building and converting its item list; where the shell
// lacks that call, ReadShellFolder. Returns true with *path set; on failure *path is untouched.
bool ReadShellFolderPath(int csidl, WideString* path);

// Returns true with *path set to the Windows directory (a result of 1 to 260 characters); on
// failure *path is untouched.
bool ReadWindowsDirectory(WideString* path);

// Returns true with *path set to the system directory (a result of 1 to 260 characters); on
// failure *path is untouched.
bool ReadSystemDirectory(WideString* path);
