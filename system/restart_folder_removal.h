// Removing a folder at the next start of a Windows 9x system, where wininit.ini deletes files
// only: an entry of the machine's RunOnce key that has the command interpreter remove the
// folder. Windows carries out wininit.ini before it starts and runs the RunOnce entries once it
// has started, deleting each entry as it runs it; so the folder's last file is gone by then, and
// the interpreter's "rd", which removes only an empty folder, keeps one that anything else has
// been put into meanwhile. The 9x family has no cmd.exe; its COMMAND.COM knows "rd".
#pragma once

#include "foundation/strings.h"

// The RunOnce key below HKEY_LOCAL_MACHINE.
constexpr WideChar kRunOnceKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Returns the name of the RunOnce entry that removes directory (as the entry spells it).
WideString FolderRemovalEntryName(const WideString& directory);
// Returns the command line interpreter + " /c rd " + directory, each in double quotes when it
// holds a blank.
WideString FolderRemovalCommand(const WideString& interpreter, const WideString& directory);

// Writes the RunOnce entry that removes directory. The entry spells the directory as its short
// path when the system has one: an MS-DOS program reads that whatever the long name holds. The
// interpreter is the one COMSPEC names, else COMMAND.COM in the Windows directory. Returns true
// when the entry was written.
bool ScheduleFolderRemovalAtStart(const WideString& directory);
