#include "system/protected_folders.h"

#include "system/path_spellings.h"
#include "system/paths.h"
#include "system/special_folders.h"
#include "system/temp_directory.h"

namespace {

struct ShellFolder {
  int csidl;
  const char* reason;
};

// The shell's folders by CSIDL number. The first ones are those of the installer's folder
// variables ("desktopdir", "startmenudir", "fontsdir", "programfilesdir", "appdatadir",
// "windowsdir").
constexpr ShellFolder kShellFolders[] = {
    {0x10, "the user's desktop"},
    {0x02, "the Programs folder of the Start menu"},
    {0x14, "the fonts folder"},
    {0x26, "the program files folder"},
    {0x1A, "the user's application data folder"},
    {0x24, "the Windows folder"},
    {0x25, "the system folder"},
    {0x29, "the 32-bit system folder"},
    {0x0B, "the Start menu"},
    {0x07, "the Startup folder of the Start menu"},
    {0x19, "the desktop of all users"},
    {0x16, "the Start menu of all users"},
    {0x17, "the Programs folder of all users"},
    {0x18, "the Startup folder of all users"},
    {0x05, "the user's documents"},
    {0x2E, "the documents of all users"},
    {0x0D, "the user's music"},
    {0x27, "the user's pictures"},
    {0x0E, "the user's videos"},
    {0x06, "the user's favorites"},
    {0x1F, "the favorites of all users"},
    {0x08, "the user's recent documents"},
    {0x09, "the Send To folder"},
    {0x15, "the user's templates"},
    {0x2D, "the templates of all users"},
    {0x13, "the network shortcuts folder"},
    {0x1B, "the printer shortcuts folder"},
    {0x1C, "the user's local application data folder"},
    {0x23, "the application data of all users"},
    {0x20, "the internet cache"},
    {0x21, "the cookies folder"},
    {0x22, "the history folder"},
    {0x2A, "the 32-bit program files folder"},
    {0x2B, "the common files folder"},
    {0x2C, "the 32-bit common files folder"},
    {0x30, "the administrative tools of the user"},
    {0x2F, "the administrative tools of all users"},
    {0x28, "a user's profile folder"},
};

constexpr int kProfileFolder = 0x28;

// Adds folder under its own name and its short one.
void Add(const WideString& folder, const char* reason, ProtectedFolderList* folders) {
  if (folder.Length() == 0) return;
  AddProtectedFolder(folder, reason, folders);
  WideString shortForm;
  if (ReadShortPath(folder, &shortForm)) AddProtectedFolder(shortForm, reason, folders);
}

}  // namespace

void ReadProtectedFolders(ProtectedFolderList* folders) {
  for (const ShellFolder& shell : kShellFolders) {
    WideString path;
    if (!ReadShellFolderPath(shell.csidl, &path)) continue;
    Add(path, shell.reason, folders);
    if (shell.csidl == kProfileFolder) Add(ParentDirectory(path), "the folder of all user profiles", folders);
  }
  WideString place;
  if (ReadWindowsDirectory(&place)) Add(place, "the Windows folder", folders);
  if (ReadSystemDirectory(&place)) Add(place, "the system folder", folders);
  if (ReadTempDirectory(&place)) Add(place, "the folder for temporary files", folders);
}
