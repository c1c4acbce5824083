// The protected folders as this machine names them, read through the shell and the system,
// under their long and short names; and the full form of a path the executing run compares its
// plan path by.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "support/scratch_directory.h"
#include "support/text.h"
#include "system/path_spellings.h"
#include "system/protected_folders.h"

namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))) return L"";
  return path;
}

TEST(ReadProtectedFolders, TheSystemsFoldersAndTheirShortNamesAreRefused) {
  ProtectedFolderList folders;
  ReadProtectedFolders(&folders);
  wchar_t windows[MAX_PATH];
  const std::wstring windowsDir(windows, GetWindowsDirectoryW(windows, MAX_PATH));
  wchar_t system[MAX_PATH];
  const std::wstring systemDir(system, GetSystemDirectoryW(system, MAX_PATH));
  const std::wstring programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
  ASSERT_FALSE(programFiles.empty());
  struct Case {
    std::wstring path;
    bool refused;
  } cases[] = {
      {windowsDir, true},
      {systemDir, true},
      {programFiles, true},
      {programFiles + L"\\.", true},
      {ShellFolder(CSIDL_FONTS), true},
      {ShellFolder(CSIDL_PROGRAMS), true},
      {ShellFolder(CSIDL_DESKTOPDIRECTORY), true},
      {ShellFolder(CSIDL_APPDATA), true},
      {programFiles + L"\\Auralis2", false},
      {systemDir + L"\\auralis_component.dll", false},
      {ShellFolder(CSIDL_PROGRAMS) + L"\\Auralis2", false},
  };
  for (const Case& c : cases) {
    if (c.path.empty()) continue;  // a folder this family's shell does not know
    EXPECT_EQ(RemovalRefusal(Wide(c.path), folders) != nullptr, c.refused) << Text(c.path);
  }
  // Under its short name the program files folder is the same folder.
  wchar_t shortName[MAX_PATH] = {};
  if (GetShortPathNameW(programFiles.c_str(), shortName, MAX_PATH) != 0) {
    EXPECT_NE(RemovalRefusal(Wide(shortName), folders), nullptr) << Text(std::wstring(shortName));
  }
}

TEST(ReadFullPath, ResolvesAgainstTheCurrentDirectory) {
  ScratchDirectory scratch;
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryW(scratch.path().c_str()));
  WideString full(u"untouched");
  const bool read = ReadFullPath(WideString(u"sub\\..\\plan.txt"), &full);
  SetCurrentDirectoryW(current);
  ASSERT_TRUE(read);
  wchar_t expected[MAX_PATH];
  GetFullPathNameW(scratch.At(L"plan.txt").c_str(), MAX_PATH, expected, nullptr);
  EXPECT_EQ(Std(full), std::wstring(expected));
  WideString untouched(u"untouched");
  EXPECT_FALSE(ReadFullPath(WideString(u""), &untouched));
  EXPECT_EQ(Std(untouched), L"untouched");
}

}  // namespace
