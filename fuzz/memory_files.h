// The files of the native fuzzing build: FileStream's file mode works over a table of in-memory
// files instead of a disk, so that code that writes and reloads files (the uninstall log, the
// payload entries) runs without Win32. Paths compare ignoring A-Z letter case.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/strings.h"

bool MemoryFileExists(const WideString& path);
// The content, or false when there is no such file.
bool MemoryFileContent(const WideString& path, std::string* content);
// Moves from to to, replacing an existing to. False when from is missing.
bool MoveMemoryFile(const WideString& from, const WideString& to);
bool RemoveMemoryFile(const WideString& path);
// Every file as its path (A-Z folded to lower case) and its content.
std::vector<std::pair<WideString, std::string>> MemoryFileList();
// Forgets every file and the write limit; call between inputs.
void ClearMemoryFiles();
